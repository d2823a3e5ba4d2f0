/*
 * Tells the user, by a line above everything else in a report dialog, that a search narrows the
 * rows that go into the report.
 */
#include "gui/widgets/search_note.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QDialog>
#include <QLabel>

namespace corvane::gui {

namespace {

// The texts of this file are translated in this context.
struct SearchNoteText {
    Q_DECLARE_TR_FUNCTIONS(SearchNoteText)
};

} // namespace

void addSearchNote(QDialog* dialog, const MessageFilter& filter, int messages) {
    if (filter.search.empty())
        return;
    // insertWidget(0, ...) needs a box layout; a dialog with another layout gets no note.
    auto* layout = qobject_cast<QBoxLayout*>(dialog->layout());
    if (layout == nullptr)
        return;
    auto* note = new QLabel(dialog);
    note->setObjectName(QStringLiteral("searchNoteLabel"));
    // Plain text keeps a search for "<b>" visible instead of read as markup.
    note->setTextFormat(Qt::PlainText);
    note->setWordWrap(true);
    note->setText(
        SearchNoteText::tr(
            "The list is searched for “%1”: only the %2 %3 found go into the report.")
            .arg(QString::fromStdString(filter.search.text()), QString::number(messages),
                 messages == 1 ? SearchNoteText::tr("message") : SearchNoteText::tr("messages")));
    layout->insertWidget(0, note);
}

} // namespace corvane::gui
