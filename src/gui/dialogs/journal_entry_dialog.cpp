/*
 * Edits a copy of one journal entry, which the caller fetches with entry() after OK. The
 * constructor fills the fields from that copy; accept() checks the time and the subject and only
 * then writes the fields back, so a refused OK changes nothing. Entry parts that have no field
 * here go back as they came. The time crosses zones twice, from UTC to the shown zone and back,
 * and both ways must use the same timeMode_.
 */
#include "gui/dialogs/journal_entry_dialog.h"

#include <string>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/datetime/date_argument.h"
#include "core/datetime/date_format.h"
#include "gui/text/store_text.h"

namespace corvane::gui {

namespace {

// Makes an editable list of earlier texts. NoInsert keeps Enter from adding the typed text as a
// new row.
QComboBox* textCombo(const QString& text, const QStringList& recent, const char* objectName,
                     QWidget* parent) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QString::fromLatin1(objectName));
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    // Added before the edit text is set: filling an empty combo box selects its first row, which
    // would overwrite the text.
    combo->addItems(recent);
    // The last entry's text is offered; typing replaces it.
    combo->setEditText(text.isEmpty() && !recent.isEmpty() ? recent.front() : text);
    combo->lineEdit()->selectAll();
    // This also cuts a text that is already in the field and longer than the limit.
    combo->lineEdit()->setMaxLength(static_cast<int>(kMaxJournalText));
    return combo;
}

std::string utf8(const QString& text) {
    return text.trimmed().toStdString();
}

} // namespace

CJournalEntryDialog::CJournalEntryDialog(const JournalEntry& entry, bool isNew, int32_t timeMode,
                                         const QStringList& recentFrom, const QStringList& recentTo,
                                         QWidget* parent)
    : QDialog(parent), entry_(entry), timeMode_(timeMode) {
    setObjectName(QStringLiteral("journalEntryDialog"));
    setWindowTitle(isNew ? tr("New journal entry") : tr("Edit journal entry"));
    // A new entry gets the present time here, whatever time the entry passed in had.
    if (isNew)
        entry_.time = currentUtcSerial();

    // "2026-07-04 15:00" in the zone the list shows.
    std::string shown = formatEntryTime(entry_.time, timeMode);
    // The field shows the plain form that the error text in accept() gives as its example:
    // "2026-07-04 15:00Z" becomes "2026-07-04 15:00".
    if (!shown.empty() && shown.back() == 'Z')
        shown.pop_back();
    timeEdit_ = new QLineEdit(QString::fromStdString(shown), this);
    timeEdit_->setObjectName(QStringLiteral("timeEdit"));
    timeEdit_->setToolTip(tr("YYYY-MM-DD HH:MM in the zone the list shows; end with Z for UTC"));

    directionCombo_ = new QComboBox(this);
    directionCombo_->setObjectName(QStringLiteral("directionCombo"));
    directionCombo_->addItems({tr("In (received)"), tr("Out (sent)")});
    // Row 0 is In and row 1 is Out; accept() turns the row back into the direction by the same
    // numbers.
    directionCombo_->setCurrentIndex(entry_.direction == JournalDirection::Out ? 1 : 0);

    methodCombo_ = new QComboBox(this);
    methodCombo_->setObjectName(QStringLiteral("methodCombo"));
    // The row number is the JournalMethod value, here and in accept(), so journalMethodWords()
    // must list the words in the order of the enumeration, starting at 0.
    for (const std::string_view word : journalMethodWords())
        methodCombo_->addItem(QString::fromUtf8(word.data(), static_cast<qsizetype>(word.size())));
    methodCombo_->setCurrentIndex(static_cast<int>(entry_.method));

    fromCombo_ = textCombo(QString::fromStdString(entry_.from), recentFrom, "fromCombo", this);
    toCombo_ = textCombo(QString::fromStdString(entry_.to), recentTo, "toCombo", this);
    subjectEdit_ = new QLineEdit(QString::fromStdString(entry_.subject), this);
    subjectEdit_->setObjectName(QStringLiteral("subjectEdit"));
    subjectEdit_->setMaxLength(static_cast<int>(kMaxJournalText));
    numberEdit_ = new QLineEdit(QString::fromStdString(entry_.stationNumber), this);
    numberEdit_->setObjectName(QStringLiteral("numberEdit"));
    numberEdit_->setMaxLength(40);
    noteEdit_ = new QPlainTextEdit(QString::fromStdString(entry_.note), this);
    noteEdit_->setObjectName(QStringLiteral("noteEdit"));
    // Otherwise Tab would type a tab into the note and the keyboard could not leave the field that
    // way.
    noteEdit_->setTabChangesFocus(true);
    noteEdit_->setFixedHeight(noteEdit_->fontMetrics().lineSpacing() * 3 + 12);

    auto* form = new QFormLayout;
    const auto addRow = [&](const QString& label, QWidget* field) {
        auto* caption = new QLabel(label, this);
        // The label's mnemonic works only through a buddy, which is why each row gets its own
        // QLabel.
        caption->setBuddy(field);
        form->addRow(caption, field);
    };
    addRow(tr("T&ime:"), timeEdit_);
    addRow(tr("&Direction:"), directionCombo_);
    addRow(tr("&Method:"), methodCombo_);
    addRow(tr("&From:"), fromCombo_);
    addRow(tr("&To:"), toCombo_);
    addRow(tr("&Subject:"), subjectEdit_);
    addRow(tr("Station &number:"), numberEdit_);
    addRow(tr("N&ote:"), noteEdit_);

    problemLabel_ = new QLabel(this);
    problemLabel_->setObjectName(QStringLiteral("problemLabel"));
    problemLabel_->setWordWrap(true);
    // Hidden, it takes no room in the layout until accept() has a problem to show.
    problemLabel_->hide();

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("okButton"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cancelButton"));
    connect(buttons, &QDialogButtonBox::accepted, this, &CJournalEntryDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(problemLabel_);
    layout->addWidget(buttons);
    setMinimumWidth(460);
    // A new entry is mostly typed from the subject on: the time is now.
    (isNew ? static_cast<QWidget*>(fromCombo_) : subjectEdit_)->setFocus();
}

void CJournalEntryDialog::accept() {
    std::string time = timeEdit_->text().trimmed().toStdString();
    // A date takes ten characters, so index 10 is the separator: "2026-07-04 15:00" becomes
    // "2026-07-04T15:00". The length test guards the index against shorter input.
    if (time.size() > 10 && time[10] == ' ')
        time[10] = 'T';
    const auto shown = parseDateArgument(time, RangeEnd::From, timeMode_);
    QString problem;
    // A bare date such as "2026-07-04" has exactly 10 characters and is refused even where it
    // parses, because an entry needs a time of day.
    if (!shown || time.size() <= 10)
        problem = tr("The time must be a date and time such as 2026-07-04 15:00.");
    else if (subjectEdit_->text().trimmed().isEmpty())
        problem = tr("Say what the traffic was in the subject.");
    if (!problem.isEmpty()) {
        problemLabel_->setText(problem);
        problemLabel_->show();
        (shown ? subjectEdit_ : timeEdit_)->setFocus();
        return;
    }
    // The parsed time is in the shown zone; storing it without this step would shift the entry by
    // the zone's offset from UTC.
    entry_.time = utcFromDisplayTime(*shown, timeMode_);
    entry_.direction =
        directionCombo_->currentIndex() == 1 ? JournalDirection::Out : JournalDirection::In;
    entry_.method = static_cast<JournalMethod>(methodCombo_->currentIndex());
    entry_.from = utf8(fromCombo_->currentText());
    entry_.to = utf8(toCombo_->currentText());
    entry_.subject = utf8(subjectEdit_->text());
    entry_.stationNumber = utf8(numberEdit_->text());
    // A QPlainTextEdit has no maximum length of its own, so the note is cut here, in QString
    // characters and before it becomes UTF-8.
    entry_.note = noteEdit_->toPlainText().trimmed().left(kMaxJournalNote).toStdString();
    QDialog::accept();
}

} // namespace corvane::gui
