#include "gui/main/message_list_model.h"

#include <algorithm>
#include <numeric>

#include "core/datetime/date_format.h"
#include "gui/text/store_text.h"

namespace corvane::gui {

MessageListModel::MessageListModel(QObject* parent) : QAbstractTableModel(parent) {}

void MessageListModel::setMessageList(MessageList list, const MessageFilter& filter) {
    beginResetModel();
    list_ = std::move(list);
    rows_ = filterMessageList(list_, filter);
    timeMode_ = filter.timeMode;
    applySort();
    endResetModel();
}

void MessageListModel::setFilter(const MessageFilter& filter) {
    beginResetModel();
    rows_ = filterMessageList(list_, filter);
    timeMode_ = filter.timeMode;
    applySort();
    endResetModel();
}

void MessageListModel::setSortColumn(int column, Qt::SortOrder order) {
    beginResetModel();
    // Back to list order first (rows are list positions), so ties keep it.
    std::sort(rows_.begin(), rows_.end());
    sortColumn_ = column < 0 || column >= ColumnCount ? -1 : column;
    sortOrder_ = order;
    applySort();
    endResetModel();
}

void MessageListModel::applySort() {
    if (sortColumn_ < 0)
        return;
    const bool descending = sortOrder_ == Qt::DescendingOrder;
    if (sortColumn_ == TimeColumn) {
        std::stable_sort(rows_.begin(), rows_.end(), [&](uint32_t a, uint32_t b) {
            const DateSerial ta = list_[a].dateTime, tb = list_[b].dateTime;
            return descending ? tb < ta : ta < tb;
        });
        return;
    }
    // The texts as shown, made once per sort.
    std::vector<QString> keys(list_.size());
    for (std::size_t i = 0; i < rows_.size(); ++i)
        keys[rows_[i]] = cellText(static_cast<int>(i), sortColumn_);
    std::stable_sort(rows_.begin(), rows_.end(), [&](uint32_t a, uint32_t b) {
        const int c = keys[a].compare(keys[b], Qt::CaseInsensitive);
        return descending ? c > 0 : c < 0;
    });
}

int MessageListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int MessageListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QString MessageListModel::cellText(int row, int column) const {
    const MessageEntry& entry = entryAt(row);
    switch (column) {
    case LogColumn: {
        const std::string_view word = folderWord(entry.folder);
        return QString::fromLatin1(word.data(), static_cast<qsizetype>(word.size()));
    }
    case TimeColumn:
        return QString::fromStdString(formatEntryTime(entry.dateTime, timeMode_));
    case FromColumn:
        return decodeStoreText(entry.sender);
    case ToColumn:
        return entry.recipientCount > 0 ? decodeStoreText(joinRecipients(list_, entry)) : QString();
    case SubjectColumn:
        return decodeStoreText(entry.subject);
    default:
        return {};
    }
}

QVariant MessageListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= ColumnCount)
        return {};
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return cellText(index.row(), index.column());
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    return {};
}

QVariant MessageListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    if (role != Qt::DisplayRole)
        return {};
    switch (section) {
    case LogColumn:
        return QStringLiteral("Log");
    case TimeColumn:
        return QStringLiteral("Time");
    case FromColumn:
        return QStringLiteral("From");
    case ToColumn:
        return QStringLiteral("To");
    case SubjectColumn:
        return QStringLiteral("Subject");
    default:
        return {};
    }
}

Qt::ItemFlags MessageListModel::flags(const QModelIndex& index) const {
    return index.isValid() ? (Qt::ItemIsEnabled | Qt::ItemIsSelectable) : Qt::NoItemFlags;
}

} // namespace corvane::gui
