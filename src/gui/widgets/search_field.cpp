/*
 * Reports Enter through enterPressed and accepts it, so a dialog's default button does not fire;
 * Escape first clears the text and reaches the base class only when the field is empty.
 */
#include "gui/widgets/search_field.h"

#include <QKeyEvent>

namespace corvane::gui {

SearchField::SearchField(QWidget* parent) : QLineEdit(parent) {
    setClearButtonEnabled(true);
}

void SearchField::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        emit enterPressed();
        return;
    }
    if (event->key() == Qt::Key_Escape && !text().isEmpty()) {
        event->accept();
        clear();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

} // namespace corvane::gui
