/*
 * Feeds one list of call signs, found in an install folder, to both a drop-down menu and a
 * completer on the same line edit. The constructor builds the controls empty with the button
 * hidden; setInstallFolder fills them and may be called again for another folder. An event filter
 * on the completer's popup takes over Enter, so that one key press both accepts the completion and
 * reaches the dialog.
 */
#include "gui/widgets/call_sign_choices.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCompleter>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QStringListModel>
#include <QStyle>

#include "core/store/store_discovery.h"
#include "gui/text/store_text.h"

namespace corvane::gui {

// The edit is the parent of this object, the menu and the completer, so all of them are destroyed
// with it.
CallSignChoices::CallSignChoices(QLineEdit* edit)
    : QObject(edit), edit_(edit), menu_(new QMenu(edit)) {
    menu_->setObjectName(QStringLiteral("callSignChoicesMenu"));
    showChoices_ = edit_->addAction(edit_->style()->standardIcon(QStyle::SP_ArrowDown),
                                    QLineEdit::TrailingPosition);
    showChoices_->setObjectName(QStringLiteral("callSignChoicesAction"));
    showChoices_->setToolTip(tr("Stations with a message store in this folder"));
    showChoices_->setVisible(false);
    connect(showChoices_, &QAction::triggered, this,
            [this] { menu_->popup(edit_->mapToGlobal(QPoint(0, edit_->height()))); });
    auto* completer = new QCompleter(new QStringListModel(edit_), edit_);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    edit_->setCompleter(completer);
    // Installed after the completer's own filter, so it sees the keys first.
    completer->popup()->installEventFilter(this);
}

bool CallSignChoices::eventFilter(QObject* watched, QEvent* event) {
    // The completer takes Enter to close its list; the user who typed a call
    // sign and pressed Enter means the dialog's default button as well.
    if (event->type() != QEvent::KeyPress || edit_->completer() == nullptr ||
        watched != edit_->completer()->popup())
        return QObject::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        return QObject::eventFilter(watched, event);
    QAbstractItemView* popup = edit_->completer()->popup();
    // Without a highlighted row the text stays as the user typed it.
    if (popup->isVisible() && popup->currentIndex().isValid())
        edit_->setText(popup->currentIndex().data().toString());
    popup->hide();
    // Posted rather than sent, so the edit gets the key from the event loop after the popup has
    // been hidden. A line edit passes Enter on to its parent, which is how the dialog sees it.
    QCoreApplication::postEvent(
        edit_, new QKeyEvent(QEvent::KeyPress, key->key(), key->modifiers(), key->text()));
    return true;
}

void CallSignChoices::setInstallFolder(const QString& folder) {
    choices_.clear();
    // The capacity counts a terminator, so a folder path of up to 65535 UTF-8 bytes gets through
    // whole.
    for (const std::string& found : findStoreCallSigns(toSettingsText(folder, 1 << 16)))
        choices_.append(fromSettingsText(found));
    menu_->clear();
    for (const QString& choice : choices_) {
        QAction* item = menu_->addAction(choice);
        // The choice is captured by value because the loop's reference is gone by the time the
        // item is clicked.
        connect(item, &QAction::triggered, edit_, [this, choice] { edit_->setText(choice); });
    }
    showChoices_->setVisible(!choices_.isEmpty());
    if (auto* model = qobject_cast<QStringListModel*>(edit_->completer()->model()))
        model->setStringList(choices_);
}

} // namespace corvane::gui
