/*
 * Adds list-like keys to a table view and lets a caller keep the user's position across a refill
 * or re-sort. place() records the selected, current and top rows as keys together with the scroll
 * values; after the model has changed, restorePlace() has the caller turn those keys back into row
 * numbers and reapplies them. Enter and double click both end in openRequested.
 */
#include "gui/widgets/row_list_view.h"

#include <algorithm>

#include <QItemSelection>
#include <QKeyEvent>
#include <QScrollBar>

namespace corvane::gui {

RowListView::RowListView(QWidget* parent) : QTableView(parent) {
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setTabKeyNavigation(false);
    connect(this, &QAbstractItemView::doubleClicked, this, &RowListView::openRequested);
}

std::vector<int> RowListView::selectedRowNumbers() const {
    std::vector<int> rows;
    if (model() == nullptr || selectionModel() == nullptr)
        return rows;
    const int count = model()->rowCount(rootIndex());
    // Ranges may cover the same row, for instance when they span different columns; the flags keep
    // each row to one entry. Rows beyond the model's count are skipped.
    std::vector<bool> seen(static_cast<std::size_t>(count), false);
    for (const QItemSelectionRange& range : selectionModel()->selection()) {
        for (int row = std::max(0, range.top()); row <= range.bottom() && row < count; ++row) {
            if (!seen[static_cast<std::size_t>(row)]) {
                seen[static_cast<std::size_t>(row)] = true;
                rows.push_back(row);
            }
        }
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

RowListView::Place RowListView::place(const KeyOfRow& keyOfRow) const {
    Place place;
    if (model() == nullptr)
        return place;
    const int rows = model()->rowCount(rootIndex());
    for (const int row : selectedRowNumbers())
        place.selected.push_back(keyOfRow(row));
    const QModelIndex current = currentIndex();
    // A current row outside the model leaves the key empty, which restorePlace() reads as no
    // current row.
    if (current.isValid() && current.row() < rows) {
        place.current = keyOfRow(current.row());
        place.currentColumn = current.column();
    }
    // rowAt() gives -1 when no row lies at the top of the viewport, as in an empty table.
    const int topRow = rowAt(0);
    if (topRow >= 0 && topRow < rows)
        place.top = keyOfRow(topRow);
    place.scroll = verticalScrollBar()->value();
    place.atTop = place.scroll == verticalScrollBar()->minimum();
    place.sideScroll = horizontalScrollBar()->value();
    return place;
}

void RowListView::selectRowNumbers(const std::vector<int>& rows) {
    if (model() == nullptr || selectionModel() == nullptr)
        return;
    const int lastColumn = model()->columnCount(rootIndex()) - 1;
    QItemSelection selection;
    std::size_t k = 0;
    while (k < rows.size()) {
        std::size_t end = k + 1;
        // Extends the run while the numbers are consecutive: rows 2, 3, 4, 7 become the ranges 2-4
        // and 7-7. Unsorted input would only give more ranges, not a wrong selection.
        while (end < rows.size() && rows[end] == rows[end - 1] + 1)
            ++end;
        selection.append(
            QItemSelectionRange(model()->index(rows[k], 0, rootIndex()),
                                model()->index(rows[end - 1], lastColumn, rootIndex())));
        k = end;
    }
    if (!selection.isEmpty())
        selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    else
        selectionModel()->clearSelection();
}

void RowListView::restorePlace(const Place& place, const RowsOfKeys& rowsOfKeys) {
    if (model() == nullptr)
        return;
    // One look-up of every key together: the current and top rows ride along.
    std::vector<std::string_view> keys = place.selected;
    // The order matters: current goes in before top, so the results are taken off the back as top
    // first, then current. With a and b selected, b current and c on top, the keys are a, b, b, c;
    // an answer of 5, -1, -1, 2 gives top row 2, no current row and the selection 5.
    keys.push_back(place.current);
    keys.push_back(place.top);
    std::vector<int> found = rowsOfKeys(keys);
    const int topRow = found.back();
    found.pop_back();
    const int currentRow = found.back();
    found.pop_back();
    found.erase(std::remove(found.begin(), found.end(), -1), found.end());
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());

    // Setting the current index can itself scroll the view, so the scroll position is restored
    // afterwards. NoUpdate leaves the selection alone.
    if (!place.current.empty() && currentRow >= 0)
        selectionModel()->setCurrentIndex(
            model()->index(currentRow, place.currentColumn, rootIndex()),
            QItemSelectionModel::NoUpdate);
    // When none of the selected rows is found again, the selection is left as it is.
    if (!found.empty())
        selectRowNumbers(found);
    // A list that was at the top stays there, so rows newly placed first come into view. Otherwise
    // the former top row is sought, and the raw scroll value serves only when that row is gone.
    if (place.atTop)
        verticalScrollBar()->setValue(verticalScrollBar()->minimum());
    else if (!place.top.empty() && topRow >= 0)
        scrollTo(model()->index(topRow, 0, rootIndex()), QAbstractItemView::PositionAtTop);
    else
        verticalScrollBar()->setValue(place.scroll);
    // Comes last because scrollTo() with column 0 may move the view sideways.
    horizontalScrollBar()->setValue(place.sideScroll);
}

QModelIndex RowListView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) {
    if ((cursorAction == MoveHome || cursorAction == MoveEnd) && model() != nullptr) {
        // The table's own Home and End move to the first or last column.
        const int rows = model()->rowCount(rootIndex());
        // An invalid index tells the view that there is nowhere to move.
        if (rows == 0)
            return {};
        const int column = currentIndex().isValid() ? currentIndex().column() : 0;
        return model()->index(cursorAction == MoveHome ? 0 : rows - 1, column, rootIndex());
    }
    return QTableView::moveCursor(cursorAction, modifiers);
}

void RowListView::keyPressEvent(QKeyEvent* event) {
    // Enter on the number pad carries the keypad modifier, which is masked out; with Ctrl, Shift
    // or Alt the key goes to the table instead.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        event->accept();
        if (currentIndex().isValid())
            emit openRequested(currentIndex());
        return;
    }
    QTableView::keyPressEvent(event);
}

} // namespace corvane::gui
