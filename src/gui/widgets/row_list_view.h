#pragma once

#include <functional>
#include <string_view>
#include <vector>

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
    // Where the user is in the list, by the rows' keys (the model's message
    // ids), so that a refill or a new order can find the rows again. The keys
    // are views: the caller keeps what they point into alive until restored.
    struct Place {
        std::vector<std::string_view> selected;
        std::string_view current;
        int currentColumn = 0;
        std::string_view top; // the first row in view
        bool atTop = false;   // scrolled to the very top: stays there
        int scroll = 0;
        int sideScroll = 0;
    };
    using KeyOfRow = std::function<std::string_view(int row)>;
    // The rows of many keys at once (-1: gone), in the order asked.
    using RowsOfKeys = std::function<std::vector<int>(const std::vector<std::string_view>& keys)>;

    explicit RowListView(QWidget* parent = nullptr);

    // The selected rows, ascending, each once (from the selection's ranges:
    // linear in the rows selected).
    std::vector<int> selectedRowNumbers() const;

    Place place(const KeyOfRow& keyOfRow) const;
    // Selects the rows found again as a few contiguous ranges, makes the
    // current row current again and scrolls back to the same place; linear
    // in the rows of the list.
    void restorePlace(const Place& place, const RowsOfKeys& rowsOfKeys);
    // Selects the given rows (ascending) as contiguous ranges.
    void selectRowNumbers(const std::vector<int>& rows);

  signals:
    void openRequested(const QModelIndex& index);

  protected:
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace corvane::gui
