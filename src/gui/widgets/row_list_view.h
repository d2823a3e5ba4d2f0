#pragma once

#include <QTableView>

namespace corvane::gui {

// A table whose rows are the items: Home and End go to the first and the last
// row and stay in the current column (the view does not scroll sideways), as
// in a list of messages. Tab leaves it for the next control. Enter and a
// double click ask for the current row to be opened; Enter is kept from the
// dialog, whose default button would otherwise take it.
class RowListView : public QTableView {
    Q_OBJECT
  public:
    explicit RowListView(QWidget* parent = nullptr);

  signals:
    void openRequested(const QModelIndex& index);

  protected:
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace corvane::gui
