#include "main/message_list_model.h"

#include "datetime/date_format.h"
#include "text/store_text.h"

namespace corvane::gui {

MessageListModel::MessageListModel(QObject* parent) : QAbstractTableModel(parent) {}

void MessageListModel::setMessageList(MessageList list, const MessageFilter& filter) {
    beginResetModel();
    list_ = std::move(list);
    rows_ = filterMessageList(list_, filter);
    timeMode_ = filter.timeMode;
    endResetModel();
}

void MessageListModel::setFilter(const MessageFilter& filter) {
    beginResetModel();
    rows_ = filterMessageList(list_, filter);
    timeMode_ = filter.timeMode;
    endResetModel();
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
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= ColumnCount) return {};
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole) return cellText(index.row(), index.column());
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    return {};
}

QVariant MessageListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal) return {};
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    if (role != Qt::DisplayRole) return {};
    switch (section) {
    case LogColumn: return QStringLiteral("Log");
    case TimeColumn: return QStringLiteral("Time");
    case FromColumn: return QStringLiteral("From");
    case ToColumn: return QStringLiteral("To");
    case SubjectColumn: return QStringLiteral("Subject");
    default: return {};
    }
}

Qt::ItemFlags MessageListModel::flags(const QModelIndex& index) const {
    return index.isValid() ? (Qt::ItemIsEnabled | Qt::ItemIsSelectable) : Qt::NoItemFlags;
}

} // namespace corvane::gui
