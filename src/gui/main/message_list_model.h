#pragma once

#include <cstdint>
#include <vector>

#include <QAbstractTableModel>

#include "core/datetime/time_mode.h"
#include "core/store/message_entry.h"
#include "core/store/message_filter.h"

namespace corvane::gui {

// The rows of the main window's list: the positions of the entries that pass
// the filter, over the message list this model owns. Cell texts are made only
// when the view asks for them, so a large store costs one index per row.
// A column chosen by a header click orders the rows for the view alone; the
// list itself, and so the reports, keep their own order.
class MessageListModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    enum Column { LogColumn, TimeColumn, FromColumn, ToColumn, SubjectColumn, ColumnCount };

    explicit MessageListModel(QObject* parent = nullptr);

    // Replaces the list (after a reread) and shows the entries that pass filter.
    void setMessageList(MessageList list, const MessageFilter& filter);
    // Rebuilds the rows from the list in memory; reads no file.
    void setFilter(const MessageFilter& filter);

    // Orders the shown rows by a column (ties keep list order); column -1
    // restores the list order.
    void setSortColumn(int column, Qt::SortOrder order);
    int sortColumn() const { return sortColumn_; }
    Qt::SortOrder sortOrder() const { return sortOrder_; }

    const MessageList& messageList() const { return list_; }
    const MessageEntry& entryAt(int row) const {
        return list_[rows_[static_cast<std::size_t>(row)]];
    }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The text of one cell, as shown.
    QString cellText(int row, int column) const;

  private:
    void applySort();

    MessageList list_;
    std::vector<uint32_t> rows_;
    int32_t timeMode_ = storedTimeMode(TimeMode::Local);
    int sortColumn_ = -1;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
};

} // namespace corvane::gui
