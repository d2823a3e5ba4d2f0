/*
 * Builds a dialog from one MessageDetails: a form with a row per value, some rows left out when
 * their value is empty, and a row of buttons below. The details are copied into the fields once,
 * in the constructor, and not read again. The dialog stores nothing itself: it ends with a result
 * code, and the caller acts on that code and on note().
 */
#include "gui/main/message_details_dialog.h"

#include <algorithm>

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace corvane::gui {

namespace {

QLineEdit* readOnlyLine(const QString& text, const char* objectName, QWidget* parent) {
    auto* edit = new QLineEdit(text, parent);
    edit->setObjectName(QString::fromLatin1(objectName));
    edit->setReadOnly(true);
    // A new QLineEdit puts the cursor at the end, so without this a long text would show its tail.
    edit->setCursorPosition(0);
    return edit;
}

} // namespace

CMessageDetailsDialog::CMessageDetailsDialog(const MessageDetails& details, QWidget* parent,
                                             bool noteWritable)
    : QDialog(parent) {
    setObjectName(QStringLiteral("messageDetailsDialog"));
    setWindowTitle(tr("Message details"));

    auto* form = new QFormLayout;
    // The caption needs its buddy for the & letter to work as a shortcut to the field. The letters
    // differ between all rows and buttons here, so a new row needs one not yet used.
    auto addRow = [&](const QString& label, QWidget* field) {
        auto* caption = new QLabel(label, this);
        caption->setBuddy(field);
        form->addRow(caption, field);
    };
    addRow(tr("&Folder:"), readOnlyLine(details.folder, "folderEdit", this));
    if (!details.station.isEmpty())
        addRow(tr("St&ation:"), readOnlyLine(details.station, "stationEdit", this));
    addRow(tr("&Local time:"), readOnlyLine(details.localTime, "localTimeEdit", this));
    addRow(tr("&UTC:"), readOnlyLine(details.utcTime, "utcTimeEdit", this));
    addRow(tr("Fro&m:"), readOnlyLine(details.sender, "senderEdit", this));
    auto* recipients = new QPlainTextEdit(this);
    recipients->setObjectName(QStringLiteral("recipientsEdit"));
    recipients->setReadOnly(true);
    recipients->setPlainText(details.recipients.join(QLatin1Char('\n')));
    recipients->setTabChangesFocus(true);
    // The box is at least 2 lines high and at most 8: one recipient gives 2, five give 5, and
    // twenty give 8 with the rest reached by scrolling.
    const int lines = std::clamp(static_cast<int>(details.recipients.size()), 2, 8);
    recipients->setFixedHeight(recipients->fontMetrics().lineSpacing() * lines + 12);
    addRow(tr("&To (%1):").arg(details.recipients.size()), recipients);
    addRow(tr("&Subject:"), readOnlyLine(details.subject, "subjectEdit", this));
    addRow(tr("Message &ID:"), readOnlyLine(details.messageId, "messageIdEdit", this));
    if (!details.fileName.isEmpty())
        addRow(tr("Fil&e:"), readOnlyLine(details.fileName, "fileNameEdit", this));
    // What the operator's journal holds of it.
    if (!details.method.isEmpty())
        addRow(tr("Met&hod:"), readOnlyLine(details.method, "methodEdit", this));
    if (!details.stationNumber.isEmpty())
        addRow(tr("Station &number:"),
               readOnlyLine(details.stationNumber, "stationNumberEdit", this));
    // This row is there even when the note is empty or read only, since note() reads the field
    // without a check.
    noteEdit_ = new QPlainTextEdit(details.note, this);
    noteEdit_->setObjectName(QStringLiteral("noteEdit"));
    noteEdit_->setTabChangesFocus(true);
    noteEdit_->setReadOnly(!noteWritable);
    noteEdit_->setFixedHeight(noteEdit_->fontMetrics().lineSpacing() * 3 + 12);
    addRow(tr("N&ote:"), noteEdit_);
    if (!details.history.isEmpty()) {
        auto* history = new QPlainTextEdit(this);
        history->setObjectName(QStringLiteral("historyEdit"));
        history->setReadOnly(true);
        history->setTabChangesFocus(true);
        history->setPlainText(details.history.join(QLatin1Char('\n')));
        history->setFixedHeight(history->fontMetrics().lineSpacing() *
                                    std::clamp(static_cast<int>(details.history.size()), 2, 6) +
                                12);
        addRow(tr("Ea&rlier versions:"), history);
    }

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setObjectName(QStringLiteral("closeButton"));
    buttons->button(QDialogButtonBox::Close)->setText(tr("&Close"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // ActionRole buttons neither accept nor reject the dialog, so each click calls done() with its
    // own outcome, which becomes the result of exec(). The outcomes start at 2 to stay clear of
    // Rejected (0) and Accepted (1).
    const auto addButton = [&](const QString& text, const char* objectName, Outcome outcome) {
        QPushButton* button = buttons->addButton(text, QDialogButtonBox::ActionRole);
        button->setObjectName(QString::fromLatin1(objectName));
        connect(button, &QPushButton::clicked, this, [this, outcome] { done(outcome); });
    };
    if (noteWritable)
        addButton(tr("Sa&ve note"), "saveNoteButton", SaveNote);
    if (noteWritable && details.journalEntry) {
        addButton(tr("Edit entr&y..."), "editEntryButton", EditEntry);
        addButton(tr("&Delete entry"), "deleteEntryButton", DeleteEntry);
    }

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    setMinimumWidth(480);
    // With the focus on Close, Enter right after opening ends the dialog and changes nothing.
    buttons->button(QDialogButtonBox::Close)->setFocus();
}

// Blanks and line breaks at both ends are dropped, so a note of blanks alone comes back empty.
QString CMessageDetailsDialog::note() const {
    return noteEdit_->toPlainText().trimmed();
}

} // namespace corvane::gui
