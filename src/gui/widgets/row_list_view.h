#pragma once

#include <QTableView>

namespace corvane::gui {

// A table whose rows are the items: Home and End go to the first and the last
// row (not to the first and last cell of the current row), as in a list of
// messages. Tab leaves it for the next control.
class RowListView : public QTableView {
    Q_OBJECT
  public:
    explicit RowListView(QWidget* parent = nullptr);

  protected:
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
};

} // namespace corvane::gui
