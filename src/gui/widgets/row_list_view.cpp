#include "gui/widgets/row_list_view.h"

#include <QKeyEvent>

namespace corvane::gui {

RowListView::RowListView(QWidget* parent) : QTableView(parent) {
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setTabKeyNavigation(false);
    connect(this, &QAbstractItemView::doubleClicked, this, &RowListView::openRequested);
}

QModelIndex RowListView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) {
    if ((cursorAction == MoveHome || cursorAction == MoveEnd) && model() != nullptr) {
        // The table's own Home and End move to the first or last column.
        const int rows = model()->rowCount(rootIndex());
        if (rows == 0)
            return {};
        const int column = currentIndex().isValid() ? currentIndex().column() : 0;
        return model()->index(cursorAction == MoveHome ? 0 : rows - 1, column, rootIndex());
    }
    return QTableView::moveCursor(cursorAction, modifiers);
}

void RowListView::keyPressEvent(QKeyEvent* event) {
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
