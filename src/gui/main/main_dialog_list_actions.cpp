// What the main window's list offers besides showing rows: a message's
// details, copying rows or a cell, and sorting from the keyboard.

#include <algorithm>

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QShortcut>
#include <QTableView>

#include "gui/main/main_dialog.h"
#include "gui/main/message_details_dialog.h"
#include "gui/main/message_list_model.h"
#include "gui/shell/ui_services.h"
#include "gui/widgets/row_list_view.h"

namespace corvane::gui {

namespace {

// Clears the bold marks of the messages that came since the window opened.
QKeySequence markAllSeenKey() {
    // Kept in one place because the window's shortcut and the menu item both take the key from
    // here.
    return {Qt::CTRL | Qt::Key_M};
}

} // namespace

// Needs listView_, so buildControls() calls it last, once the list exists.
void CMainDialog::buildListActions() {
    // Ctrl+1 to Ctrl+5 sort by a column as a click on its heading does (again:
    // descending; a third time: list order).
    for (int column = 0; column < MessageListModel::ColumnCount; ++column) {
        // Qt's digit keys have consecutive codes: column 0 gives Key_1 and column 4 gives Key_5.
        // Past nine columns the sum would leave the digits.
        auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_1 + column)), this);
        shortcut->setObjectName(QStringLiteral("sortShortcut%1").arg(column + 1));
        // The column is captured by value, as the loop variable is gone by the time the key is
        // pressed.
        connect(shortcut, &QShortcut::activated, this, [this, column] { onHeaderClicked(column); });
    }
    auto* copyShortcut = new QShortcut(QKeySequence::Copy, listView_);
    // Active only while the list itself has the focus, so Ctrl+C in the call sign or search field
    // still copies that field's own text.
    copyShortcut->setContext(Qt::WidgetShortcut);
    connect(copyShortcut, &QShortcut::activated, this, &CMainDialog::copySelectedRows);
    auto* seenShortcut = new QShortcut(markAllSeenKey(), this);
    seenShortcut->setObjectName(QStringLiteral("markAllSeenShortcut"));
    connect(seenShortcut, &QShortcut::activated, this, &CMainDialog::markAllSeen);
    connect(listView_, &QWidget::customContextMenuRequested, this, &CMainDialog::onListContextMenu);
}

QList<int> CMainDialog::selectedRows() const {
    const std::vector<int> rows = listView_->selectedRowNumbers();
    return {rows.begin(), rows.end()};
}

void CMainDialog::markAllSeen() {
    model_->markAllSeen();
    showListStatus();
}

// The common answer when an id taken earlier no longer leads to anything: in openMessage(), in the
// menu's cell copy and for a journal entry in applyDetailsOutcome().
void CMainDialog::sayMessageGone() {
    UiServices::instance().showMessage(
        this, QMessageBox::Information, tr("Message gone"),
        tr("The message is no longer in the list: the message store changed meanwhile. "
           "Nothing was done."));
}

void CMainDialog::copySelectedRows() {
    const QList<int> rows = selectedRows();
    // With no row selected the clipboard keeps what it held, instead of being emptied.
    if (!rows.isEmpty())
        QGuiApplication::clipboard()->setText(model_->tabSeparatedText(rows));
}

// The index is turned into an id at once, and openMessage() looks the row up again from that.
void CMainDialog::onOpenRow(const QModelIndex& index) {
    if (index.isValid())
        openMessage(std::string(model_->messageIdAt(index.row())));
}

void CMainDialog::openMessage(const std::string& messageId) {
    // By id: the row it had may hold another message by now.
    const int row = messageId.empty() ? -1 : model_->rowOfMessage(messageId);
    if (row < 0) {
        sayMessageGone();
        return;
    }
    // The details are copied out of the list: the dialog needs nothing of it.
    MessageDetails details = model_->details(row, storeOutcome_.mailbox);
    // The history comes from the journal, not from the list, and has to be filled in before the
    // dialog is built from details.
    details.history = journalHistory(details);
    // A note on a message is filed under the kind of its store, so it needs one; a journal entry
    // does not, and its note can be changed even with StoreKind::None.
    const bool noteWritable =
        !settings_.programFolder.empty() && (details.journalEntry || storeKind_ != StoreKind::None);
    CMessageDetailsDialog dialog(details, this, noteWritable);
    // Events go on being handled while the dialog is open, so the list may be replaced meanwhile.
    // What follows therefore uses details and the dialog's note, never row.
    const int outcome = dialog.exec();
    applyDetailsOutcome(outcome, details, dialog.note());
}

void CMainDialog::onListContextMenu(const QPoint& position) {
    QModelIndex index = listView_->indexAt(position);
    if (!index.isValid())
        index = listView_->currentIndex(); // the menu key
    // A click inside the selection leaves it alone, so "Copy rows" covers all of it: with rows 2
    // to 4 selected, a click on 3 keeps the three, while a click on 7 selects row 7 instead.
    if (index.isValid() && !listView_->selectionModel()->isRowSelected(index.row()))
        listView_->setCurrentIndex(index);

    // The menu's actions hold the message by its id and the column: the list
    // may be replaced while the menu is open (traffic arriving), and a row
    // number or model index taken now could then name another message.
    const std::string messageId =
        index.isValid() ? std::string(model_->messageIdAt(index.row())) : std::string();
    // The fallback 0 is never used for copying, since "Copy cell" is disabled when there is no
    // message id.
    const int column = index.isValid() ? index.column() : 0;
    QMenu menu(this);
    QAction* details = menu.addAction(tr("Show &details"));
    details->setShortcut(QKeySequence(Qt::Key_Return));
    details->setEnabled(!messageId.empty());
    connect(details, &QAction::triggered, this, [this, messageId] { openMessage(messageId); });
    QAction* copyRows = menu.addAction(tr("&Copy rows"));
    copyRows->setShortcut(QKeySequence::Copy);
    copyRows->setEnabled(!selectedRows().isEmpty());
    connect(copyRows, &QAction::triggered, this, &CMainDialog::copySelectedRows);
    QAction* copyCell = menu.addAction(tr("Copy c&ell"));
    copyCell->setEnabled(!messageId.empty());
    connect(copyCell, &QAction::triggered, this, [this, messageId, column] {
        // Looked up when the item is chosen, not when the menu opened; if the message has left the
        // list the clipboard stays as it was.
        const int row = model_->rowOfMessage(messageId);
        if (row < 0) {
            sayMessageGone();
            return;
        }
        QGuiApplication::clipboard()->setText(model_->cellText(row, column));
    });
    QAction* seen = menu.addAction(tr("&Mark all as seen"));
    seen->setObjectName(QStringLiteral("markAllSeenAction"));
    seen->setShortcut(markAllSeenKey());
    seen->setEnabled(model_->newRowCount() > 0);
    connect(seen, &QAction::triggered, this, &CMainDialog::markAllSeen);
    QAction* newEntry = menu.addAction(tr("&New journal entry\u2026"));
    newEntry->setObjectName(QStringLiteral("newEntryAction"));
    newEntry->setShortcut(QKeySequence::New);
    connect(newEntry, &QAction::triggered, this, &CMainDialog::onNewJournalEntry);

    QMenu* sortMenu = menu.addMenu(tr("&Sort by"));
    for (int column = 0; column < MessageListModel::ColumnCount; ++column) {
        QAction* item = sortMenu->addAction(
            model_->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString());
        item->setShortcut(QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_1 + column)));
        item->setCheckable(true);
        item->setChecked(model_->sortColumn() == column);
        // Goes the same way as a click on the heading, so choosing the checked column again moves
        // to its next step rather than setting ascending order.
        connect(item, &QAction::triggered, this, [this, column] { onHeaderClicked(column); });
    }
    sortMenu->addSeparator();
    QAction* listOrder = sortMenu->addAction(tr("&List order"));
    listOrder->setCheckable(true);
    // A negative sort column stands for list order, so exactly one item of this submenu is
    // checked.
    listOrder->setChecked(model_->sortColumn() < 0);
    // Leads straight back to list order, without stepping through the descending sort.
    connect(listOrder, &QAction::triggered, this, [this] { sortListBy(-1, Qt::AscendingOrder); });

    // When the current index stood in for a position with no row under it, the menu opens at the
    // centre of that cell; otherwise it opens where the click was.
    const QPoint where = index.isValid() && listView_->indexAt(position) != index
                             ? listView_->visualRect(index).center()
                             : position;
    // Returns once the menu is closed. The menu and its actions live on the stack, so their
    // connections end with this call.
    menu.exec(listView_->viewport()->mapToGlobal(where));
}

// connectControls() installs this filter on the call sign field. Returning true stops the key
// there, before it can reach the dialog's default button, which is Exit.
bool CMainDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == callSignEdit_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Key_Enter is the keypad's key and carries KeypadModifier, which is masked out so that
        // both keys count as plain. Ctrl+Enter keeps its modifier and is passed on.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            onSetCallSign();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace corvane::gui
