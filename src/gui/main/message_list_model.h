#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <QAbstractTableModel>
#include <QStringList>

#include "core/datetime/time_mode.h"
#include "core/store/message_entry.h"
#include "core/store/message_filter.h"

namespace corvane::gui {

// One message as the details window shows it.
struct MessageDetails {
    QString folder;    // "Inbox", "Sent Items", ...
    QString localTime; // with the zone's name
    QString utcTime;   // with "Z"
    QString sender;
    QStringList recipients; // every one, in the recipient file's order
    QString subject;
    QString messageId;
    QString fileName; // Pat's message file; empty for RMS Express
    QString station;  // whose store (several call signs read); else empty
    // What the journal holds of it: an entry written by hand (its number in
    // the journal and its method), the note, the station number, and the
    // earlier versions (filled by the window from the journal).
    bool journalEntry = false;
    int64_t journalId = 0;
    QString method;
    QString note;
    QString stationNumber;
    QStringList history;
};

// The rows of the main window's list: the positions of the entries that pass
// the filter, over a message list the model shares. The list is an immutable
// snapshot: a reread brings a new one, and whoever still uses the old one (a
// report being made, a dialog) keeps it alive. Cell texts are made only
// when the view asks for them, so a large store costs one index per row.
// A column chosen by a header click orders the rows for the view alone; the
// list itself, and so the reports, keep their own order.
class MessageListModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    enum Column { LogColumn, TimeColumn, FromColumn, ToColumn, SubjectColumn, ColumnCount };

    explicit MessageListModel(QObject* parent = nullptr);

    // Replaces the list (after a reread) and shows the entries that pass filter.
    void setMessageList(std::shared_ptr<const MessageList> list, const MessageFilter& filter);
    void setMessageList(MessageList list, const MessageFilter& filter);
    // Rebuilds the rows from the list in memory; reads no file.
    void setFilter(const MessageFilter& filter);

    // Orders the shown rows by a column (ties keep list order); column -1
    // restores the list order.
    void setSortColumn(int column, Qt::SortOrder order);
    int sortColumn() const { return sortColumn_; }
    Qt::SortOrder sortOrder() const { return sortOrder_; }

    const MessageList& messageList() const { return *list_; }
    // The list shown, for whoever must keep it while the window moves on.
    std::shared_ptr<const MessageList> snapshot() const { return list_; }
    // The entry of a shown row; nullptr for a row that is not there.
    const MessageEntry* entryAt(int row) const {
        return row >= 0 && static_cast<std::size_t>(row) < rows_.size()
                   ? &(*list_)[rows_[static_cast<std::size_t>(row)]]
                   : nullptr;
    }
    // The message id of a shown row; empty for a row that is not there.
    std::string_view messageIdAt(int row) const {
        const MessageEntry* entry = entryAt(row);
        return entry != nullptr ? entry->messageId() : std::string_view();
    }

    // Rows whose message id was not in the list when marking began are shown
    // in bold; markAllSeen() makes the present ones the known ones.
    void markAllSeen();
    bool isNew(int row) const;
    int newRowCount() const;

    // The shown row of the first entry with this message id; -1 when none.
    int rowOfMessage(std::string_view messageId) const;
    // The same for many ids at once, in one pass over the rows.
    std::vector<int> rowsOfMessages(const std::vector<std::string_view>& messageIds) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The text of one cell, as shown (empty for a row that is not there).
    QString cellText(int row, int column) const;
    // The rows given as tab-separated lines, headings first (tabs and line
    // breaks inside a cell become blanks).
    QString tabSeparatedText(const QList<int>& rows) const;
    // One message whole; patMailbox names the mailbox for Pat's file name.
    MessageDetails details(int row, const QString& patMailbox) const;

  private:
    void applySort();
    // The list's positions in ascending order of a column, ties in list order,
    // with where each run of equal keys begins; made once per column and list.
    void prepareColumnOrder();

    std::shared_ptr<const MessageList> list_;
    std::vector<uint32_t> rows_;
    int32_t timeMode_ = storedTimeMode(TimeMode::Local);
    int sortColumn_ = -1;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;

    int orderColumn_ = -1; // the column columnOrder_ is for; -1 when none
    std::vector<uint32_t> columnOrder_;
    std::vector<bool> runStarts_;

    std::vector<uint64_t> seenIds_; // hashes of the identifiers marked seen, sorted
    std::vector<bool> newFlags_;    // by list position
    bool marking_ = false;
};

} // namespace corvane::gui
