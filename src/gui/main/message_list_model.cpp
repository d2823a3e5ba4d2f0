/*
 * Feeds a table view with the rows of a message list. rows_ holds positions in list_, and a row
 * number from the view is turned into an entry through it. A new list or filter rebuilds rows_
 * with filterMessageList, then applySort puts them in the order of the chosen column, with a model
 * reset around both. The sort order is cached for the whole list, so a filter change or a reversed
 * direction needs no new sort. The marks for new messages are kept by list position, so they stay
 * right however the rows are ordered.
 */
#include "gui/main/message_list_model.h"

#include <algorithm>
#include <functional>
#include <numeric>
#include <string_view>
#include <unordered_map>
#include <utility>

#include <QFont>

#include "core/datetime/date_format.h"
#include "core/store/pat_message_file.h"
#include "core/store/store_merge.h"
#include "gui/main/list_status.h"
#include "gui/text/store_text.h"

namespace corvane::gui {

namespace {

// A cell's text on one line of a tab-separated copy.
QString oneLine(QString text) {
    for (QChar& c : text)
        if (c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            c = QLatin1Char(' ');
    return text;
}

// A message identifier as the seen set holds it: 64 bits, so that the set of
// a million messages takes 8 MB instead of a string each (two identifiers
// sharing a hash are not to be expected below billions of messages).
uint64_t idHash(std::string_view id) {
    // The standard promises equal hashes for equal texts only within one run of the program, so
    // these values are for memory and not for a file.
    return static_cast<uint64_t>(std::hash<std::string_view>{}(id));
}

} // namespace

// Starting with an empty list rather than none keeps list_ non-null, which the other methods rely
// on when they dereference it.
MessageListModel::MessageListModel(QObject* parent)
    : QAbstractTableModel(parent), list_(std::make_shared<const MessageList>()) {}

void MessageListModel::setMessageList(MessageList list, const MessageFilter& filter) {
    setMessageList(std::make_shared<const MessageList>(std::move(list)), filter);
}

void MessageListModel::setMessageList(std::shared_ptr<const MessageList> list,
                                      const MessageFilter& filter) {
    beginResetModel();
    list_ = list != nullptr ? std::move(list) : std::make_shared<const MessageList>();
    const MessageList& messages = *list_;
    // Positions mean other messages in the new list, so the marks are worked out afresh from the
    // ids. The binary search needs seenIds_ sorted, as markAllSeen leaves it. Before the first
    // markAllSeen nothing is marked new.
    newFlags_.assign(messages.size(), false);
    if (marking_)
        for (std::size_t i = 0; i < messages.size(); ++i)
            newFlags_[i] = !std::binary_search(seenIds_.begin(), seenIds_.end(),
                                               idHash(messages[i].messageId()));
    // The cached order belongs to the old list. It has to be dropped here, because
    // prepareColumnOrder compares only the column and the size, and a new list of the same length
    // would pass for the old one.
    orderColumn_ = -1;
    columnOrder_.clear();
    runStarts_.clear();
    rows_ = filterMessageList(messages, filter);
    const bool headerChanged = timeMode_ != filter.timeMode;
    timeMode_ = filter.timeMode;
    applySort();
    endResetModel();
    if (headerChanged)
        emit headerDataChanged(Qt::Horizontal, TimeColumn, TimeColumn);
}

void MessageListModel::setFilter(const MessageFilter& filter) {
    beginResetModel();
    rows_ = filterMessageList(*list_, filter);
    const bool headerChanged = timeMode_ != filter.timeMode;
    timeMode_ = filter.timeMode;
    applySort();
    endResetModel();
    if (headerChanged)
        emit headerDataChanged(Qt::Horizontal, TimeColumn, TimeColumn);
}

void MessageListModel::setSortColumn(int column, Qt::SortOrder order) {
    beginResetModel();
    // Rows are list positions: sorted, they are in list order again.
    std::sort(rows_.begin(), rows_.end());
    // A column outside 0 to 4 becomes -1, for which applySort leaves rows_ alone; that is why the
    // rows were put back in list order first.
    sortColumn_ = column < 0 || column >= ColumnCount ? -1 : column;
    sortOrder_ = order;
    applySort();
    endResetModel();
}

void MessageListModel::prepareColumnOrder() {
    const MessageList& list = *list_;
    // Filtering and turning the sort direction round leave column and list as they were, so they
    // end here without a new sort.
    if (orderColumn_ == sortColumn_ && columnOrder_.size() == list.size())
        return;
    const std::size_t count = list.size();
    columnOrder_.resize(count);
    std::iota(columnOrder_.begin(), columnOrder_.end(), 0u);
    runStarts_.assign(count, false);
    if (sortColumn_ == TimeColumn) {
        std::stable_sort(columnOrder_.begin(), columnOrder_.end(), [&](uint32_t a, uint32_t b) {
            return list[a].dateTime < list[b].dateTime;
        });
        // A run starts where the time differs from the one before: times 5, 5, 7 give true, false,
        // true. The first is true in a non-empty list, which stops the backward search in
        // applySort.
        for (std::size_t k = 0; k < count; ++k)
            runStarts_[k] =
                k == 0 || list[columnOrder_[k]].dateTime != list[columnOrder_[k - 1]].dateTime;
    } else {
        // One case-folded key per message (UTF-8, so byte order is code point
        // order), compared as plain bytes: far cheaper than a case-insensitive
        // compare in every step of the sort. ASCII texts are folded in place.
        std::vector<std::string> keys(count);
        for (std::size_t i = 0; i < count; ++i) {
            const MessageEntry& entry = list[i];
            std::string text;
            switch (sortColumn_) {
            case LogColumn:
                text = std::string(entryFolderWord(entry));
                break;
            case FromColumn:
                text = std::string(entry.sender());
                break;
            case ToColumn:
                if (entry.recipientCount > 0)
                    text = joinRecipients(list, entry);
                break;
            default:
                text = std::string(entry.subject());
                break;
            }
            // The cast matters where char is signed: a byte of 0x80 or more would be negative
            // there and pass as ASCII.
            const bool ascii = std::all_of(text.begin(), text.end(), [](char c) {
                return static_cast<unsigned char>(c) < 0x80;
            });
            if (ascii) {
                for (char& c : text)
                    if (c >= 'A' && c <= 'Z')
                        c = static_cast<char>(c - 'A' + 'a');
                keys[i] = std::move(text);
            } else {
                keys[i] = decodeStoreText(text).toCaseFolded().toStdString();
            }
        }
        std::stable_sort(columnOrder_.begin(), columnOrder_.end(),
                         [&](uint32_t a, uint32_t b) { return keys[a] < keys[b]; });
        for (std::size_t k = 0; k < count; ++k)
            runStarts_[k] = k == 0 || keys[columnOrder_[k]] != keys[columnOrder_[k - 1]];
    }
    orderColumn_ = sortColumn_;
}

// Takes which rows are shown from rows_ and their order from columnOrder_, in time linear in the
// list. With columnOrder_ 2, 0, 3, 1 and the rows 0, 1 and 3 shown, ascending order gives 0, 3, 1.
void MessageListModel::applySort() {
    if (sortColumn_ < 0)
        return;
    prepareColumnOrder();
    std::vector<bool> shown(list_->size(), false);
    for (const uint32_t position : rows_)
        shown[position] = true;
    std::vector<uint32_t> sorted;
    sorted.reserve(rows_.size());
    if (sortOrder_ == Qt::AscendingOrder) {
        for (const uint32_t position : columnOrder_)
            if (shown[position])
                sorted.push_back(position);
    } else {
        // Runs of equal keys from the last to the first, each in list order.
        std::size_t end = columnOrder_.size();
        // Reading columnOrder_ simply backwards would also turn ties round. In the order 2, 0, 3,
        // 1 where 0 and 3 have equal keys, the runs are taken as 1, then 0 and 3, then 2, while a
        // plain reversal would put 3 before 0.
        while (end > 0) {
            std::size_t start = end - 1;
            while (!runStarts_[start])
                --start;
            for (std::size_t k = start; k < end; ++k)
                if (shown[columnOrder_[k]])
                    sorted.push_back(columnOrder_[k]);
            end = start;
        }
    }
    rows_ = std::move(sorted);
}

// Covers the whole list, also the entries the filter hides, and forgets the ids marked before: a
// message that has left the list by now counts as new if it comes back.
void MessageListModel::markAllSeen() {
    seenIds_.clear();
    seenIds_.reserve(list_->size());
    for (const MessageEntry& entry : *list_)
        seenIds_.push_back(idHash(entry.messageId()));
    std::sort(seenIds_.begin(), seenIds_.end());
    seenIds_.erase(std::unique(seenIds_.begin(), seenIds_.end()), seenIds_.end());
    marking_ = true;
    newFlags_.assign(list_->size(), false);
    // Only the font changed, so the view repaints without a reset and keeps its selection. With no
    // rows there is no valid last index to name.
    if (!rows_.empty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1), {Qt::FontRole});
}

bool MessageListModel::isNew(int row) const {
    return row >= 0 && static_cast<std::size_t>(row) < rows_.size() &&
           newFlags_[rows_[static_cast<std::size_t>(row)]];
}

int MessageListModel::newRowCount() const {
    int count = 0;
    for (const uint32_t position : rows_)
        count += newFlags_[position] ? 1 : 0;
    return count;
}

// Looks in the order shown, so when several entries share the id, the result depends on the sort.
int MessageListModel::rowOfMessage(std::string_view messageId) const {
    const MessageList& list = *list_;
    for (std::size_t row = 0; row < rows_.size(); ++row)
        if (list[rows_[row]].messageId() == messageId)
            return static_cast<int>(row);
    return -1;
}

// The result has one place per id asked for, in the same order, with -1 where no shown row has it.
// The map holds views, so the texts behind messageIds must stay alive during the call.
std::vector<int>
MessageListModel::rowsOfMessages(const std::vector<std::string_view>& messageIds) const {
    constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    std::vector<int> found(messageIds.size(), -1);
    if (messageIds.empty())
        return found;
    // One map of the ids asked for (an id asked twice chained through next),
    // then one pass over the rows: linear in both, however many rows are
    // selected.
    std::unordered_map<std::string_view, std::size_t> first;
    first.reserve(messageIds.size());
    std::vector<std::size_t> next(messageIds.size(), kNone);
    for (std::size_t k = 0; k < messageIds.size(); ++k) {
        if (messageIds[k].empty())
            continue;
        const auto [it, inserted] = first.try_emplace(messageIds[k], k);
        if (!inserted) {
            // A repeated id is put right after the first in the chain. For the ids A, B, A, A the
            // chain of A runs 0, 3, 2, and the map still points at 0.
            next[k] = next[it->second];
            next[it->second] = k;
        }
    }
    const MessageList& list = *list_;
    for (std::size_t row = 0; row < rows_.size() && !first.empty(); ++row) {
        const auto it = first.find(list[rows_[row]].messageId());
        if (it == first.end())
            continue;
        for (std::size_t k = it->second; k != kNone; k = next[k])
            found[k] = static_cast<int>(row);
        // With the id gone from the map, a later row with the same id cannot replace the first,
        // and the loop ends as soon as every id is found.
        first.erase(it);
    }
    return found;
}

int MessageListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int MessageListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QString MessageListModel::cellText(int row, int column) const {
    const MessageEntry* found = entryAt(row);
    if (found == nullptr)
        return {};
    const MessageEntry& entry = *found;
    switch (column) {
    case LogColumn: {
        const std::string_view word = entryFolderWord(entry);
        return QString::fromLatin1(word.data(), static_cast<qsizetype>(word.size()));
    }
    case TimeColumn:
        return QString::fromStdString(formatEntryTime(entry.dateTime, timeMode_));
    case FromColumn:
        return decodeStoreText(entry.sender());
    case ToColumn:
        return entry.recipientCount > 0 ? decodeStoreText(joinRecipients(*list_, entry))
                                        : QString();
    case SubjectColumn:
        return decodeStoreText(entry.subject());
    default:
        return {};
    }
}

// Each line has the same number of cells, as oneLine leaves no tab or line break inside one. Rows
// out of range are skipped, so an empty selection still gives the heading line.
QString MessageListModel::tabSeparatedText(const QList<int>& rows) const {
    QStringList lines;
    QStringList cells;
    for (int column = 0; column < ColumnCount; ++column)
        cells.append(oneLine(headerData(column, Qt::Horizontal).toString()));
    lines.append(cells.join(QLatin1Char('\t')));
    for (const int row : rows) {
        if (row < 0 || row >= rowCount())
            continue;
        cells.clear();
        for (int column = 0; column < ColumnCount; ++column)
            cells.append(oneLine(cellText(row, column)));
        lines.append(cells.join(QLatin1Char('\t')));
    }
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

MessageDetails MessageListModel::details(int row, const QString& patMailbox) const {
    MessageDetails details;
    const MessageEntry* found = entryAt(row);
    if (found == nullptr)
        return details;
    const MessageEntry& entry = *found;
    const MessageList& list = *list_;
    // A Pat folder of the user's own goes by its name; with several call
    // signs, each place the message was found says whose store it is.
    const auto place = [](FolderFlag folder, const MessageOrigin& origin) {
        // With the folder text Inbox, the folder name Drills and the call sign N0CALL this gives
        // "Inbox: Drills (N0CALL)"; an empty part is left out with its punctuation.
        QString text = folderName(folder);
        if (!origin.folderName.empty())
            text += QStringLiteral(": ") + QString::fromStdString(origin.folderName);
        if (!origin.callSign.empty())
            text +=
                QStringLiteral(" (") + QString::fromStdString(origin.callSign) + QLatin1Char(')');
        return text;
    };
    details.folder = (entry.flags & kJournalEntry) != 0 ? tr("Journal")
                                                        : place(entry.folder, list.origin(entry));
    for (const FoundAlso& also : list.alsoFound(entry))
        details.folder += QStringLiteral(", ") + place(also.folder, also.origin);
    details.station = QString::fromStdString(stationText(list, entry));
    // Both times are given whatever timeMode_ the list uses. The zone name is asked for the
    // entry's own time, as it can differ between summer and winter.
    details.localTime =
        QString::fromStdString(formatEntryTime(entry.dateTime, storedTimeMode(TimeMode::Local))) +
        QLatin1Char(' ') + localZoneNameAt(entry.dateTime);
    details.utcTime =
        QString::fromStdString(formatEntryTime(entry.dateTime, storedTimeMode(TimeMode::Utc)));
    details.sender = decodeStoreText(entry.sender());
    for (const RecipientEntry& recipient : list.recipients(entry))
        details.recipients.append(decodeStoreText(recipient.address()));
    details.subject = decodeStoreText(entry.subject());
    details.messageId = decodeStoreText(entry.messageId());
    details.journalEntry = (entry.flags & kJournalEntry) != 0;
    // The journal number is what follows the first hyphen of the id: x-42 gives 42. Without a
    // hyphen, or with anything but a number after it, the result is 0.
    if (details.journalEntry)
        details.journalId = QString::fromStdString(std::string(entry.messageId()))
                                .section(QLatin1Char('-'), 1)
                                .toLongLong();
    const std::string_view method = list.journalMethodWord(entry);
    details.method = QString::fromUtf8(method.data(), static_cast<qsizetype>(method.size()));
    if (const EntryAnnotation* annotation = list.annotation(entry)) {
        details.note = QString::fromStdString(annotation->note);
        details.stationNumber = QString::fromStdString(annotation->stationNumber);
    }
    // No mailbox means no search; fileName then stays empty and the dialog leaves its row out.
    if (!patMailbox.isEmpty())
        details.fileName =
            QString::fromStdString(findPatMessageFile(patMailbox.toStdString(), entry.messageId()));
    return details;
}

QVariant MessageListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= ColumnCount)
        return {};
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return cellText(index.row(), index.column());
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    // Rows that are not new fall through to an empty QVariant, which leaves the view its own font.
    if (role == Qt::FontRole && isNew(index.row())) {
        QFont bold;
        bold.setBold(true);
        return bold;
    }
    return {};
}

QVariant MessageListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    if (role == Qt::ToolTipRole && section == TimeColumn)
        return isLocalTime(timeMode_) ? tr("Local time, %1").arg(localZoneName())
                                      : tr("UTC (shown with Z)");
    if (role != Qt::DisplayRole)
        return {};
    switch (section) {
    case LogColumn:
        return tr("Log");
    case TimeColumn:
        // Local times say their zone; UTC times carry their "Z".
        return isLocalTime(timeMode_) ? tr("Time (%1)").arg(localZoneName()) : tr("Time");
    case FromColumn:
        return tr("From");
    case ToColumn:
        return tr("To");
    case SubjectColumn:
        return tr("Subject");
    default:
        return {};
    }
}

Qt::ItemFlags MessageListModel::flags(const QModelIndex& index) const {
    return index.isValid() ? (Qt::ItemIsEnabled | Qt::ItemIsSelectable) : Qt::NoItemFlags;
}

} // namespace corvane::gui
