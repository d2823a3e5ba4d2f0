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

namespace corvane::gui {

void CMainDialog::buildListActions() {
    // Ctrl+1 to Ctrl+5 sort by a column as a click on its heading does (again:
    // descending; a third time: list order).
    for (int column = 0; column < MessageListModel::ColumnCount; ++column) {
        auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_1 + column)), this);
        shortcut->setObjectName(QStringLiteral("sortShortcut%1").arg(column + 1));
        connect(shortcut, &QShortcut::activated, this, [this, column] { onHeaderClicked(column); });
    }
    auto* copyShortcut = new QShortcut(QKeySequence::Copy, listView_);
    copyShortcut->setContext(Qt::WidgetShortcut);
    connect(copyShortcut, &QShortcut::activated, this, &CMainDialog::copySelectedRows);
    connect(listView_, &QWidget::customContextMenuRequested, this, &CMainDialog::onListContextMenu);
}

QList<int> CMainDialog::selectedRows() const {
    QList<int> rows;
    for (const QModelIndex& index : listView_->selectionModel()->selectedRows())
        rows.append(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

void CMainDialog::copySelectedRows() {
    const QList<int> rows = selectedRows();
    if (!rows.isEmpty())
        QGuiApplication::clipboard()->setText(model_->tabSeparatedText(rows));
}

void CMainDialog::onOpenRow(const QModelIndex& index) {
    if (!index.isValid())
        return;
    CMessageDetailsDialog dialog(model_->details(index.row(), storeOutcome_.mailbox), this);
    dialog.exec();
}

void CMainDialog::onListContextMenu(const QPoint& position) {
    QModelIndex index = listView_->indexAt(position);
    if (!index.isValid())
        index = listView_->currentIndex(); // the menu key
    if (index.isValid() && !listView_->selectionModel()->isRowSelected(index.row()))
        listView_->setCurrentIndex(index);

    QMenu menu(this);
    QAction* details = menu.addAction(tr("Show &details"));
    details->setShortcut(QKeySequence(Qt::Key_Return));
    details->setEnabled(index.isValid());
    connect(details, &QAction::triggered, this, [this, index] { onOpenRow(index); });
    QAction* copyRows = menu.addAction(tr("&Copy rows"));
    copyRows->setShortcut(QKeySequence::Copy);
    copyRows->setEnabled(!selectedRows().isEmpty());
    connect(copyRows, &QAction::triggered, this, &CMainDialog::copySelectedRows);
    QAction* copyCell = menu.addAction(tr("Copy c&ell"));
    copyCell->setEnabled(index.isValid());
    connect(copyCell, &QAction::triggered, this, [this, index] {
        QGuiApplication::clipboard()->setText(model_->cellText(index.row(), index.column()));
    });

    QMenu* sortMenu = menu.addMenu(tr("&Sort by"));
    for (int column = 0; column < MessageListModel::ColumnCount; ++column) {
        QAction* item = sortMenu->addAction(
            model_->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString());
        item->setShortcut(QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_1 + column)));
        item->setCheckable(true);
        item->setChecked(model_->sortColumn() == column);
        connect(item, &QAction::triggered, this, [this, column] { onHeaderClicked(column); });
    }
    sortMenu->addSeparator();
    QAction* listOrder = sortMenu->addAction(tr("&List order"));
    listOrder->setCheckable(true);
    listOrder->setChecked(model_->sortColumn() < 0);
    connect(listOrder, &QAction::triggered, this, [this] { sortListBy(-1, Qt::AscendingOrder); });

    const QPoint where = index.isValid() && listView_->indexAt(position) != index
                             ? listView_->visualRect(index).center()
                             : position;
    menu.exec(listView_->viewport()->mapToGlobal(where));
}

bool CMainDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == callSignEdit_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            onSetCallSign();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace corvane::gui
