#include "gui/widgets/search_note.h"

#include <QBoxLayout>
#include <QDialog>
#include <QLabel>

namespace corvane::gui {

void addSearchNote(QDialog* dialog, const MessageFilter& filter, int messages) {
    if (filter.search.empty())
        return;
    auto* layout = qobject_cast<QBoxLayout*>(dialog->layout());
    if (layout == nullptr)
        return;
    auto* note = new QLabel(dialog);
    note->setObjectName(QStringLiteral("searchNoteLabel"));
    note->setTextFormat(Qt::PlainText);
    note->setWordWrap(true);
    note->setText(
        QStringLiteral(
            "The list is searched for \u201c%1\u201d: only the %2 %3 found go into the report.")
            .arg(QString::fromStdString(filter.search.text()))
            .arg(messages)
            .arg(messages == 1 ? QStringLiteral("message") : QStringLiteral("messages")));
    layout->insertWidget(0, note);
}

} // namespace corvane::gui
