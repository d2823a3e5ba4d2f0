/*
 * Shows the program settings for editing and applies them all together on OK. The constructor
 * copies the caller's settings into copy_ and fills the controls from it. A few handlers change
 * copy_ at once, while most controls are read only in accept(). That method first runs its checks,
 * then completes copy_, copies it into the caller's settings and saves them. Cancel therefore
 * leaves the caller's settings untouched; they are held by reference and must outlive the dialog.
 */
#include "gui/dialogs/settings_dialog.h"

#include <algorithm>
#include <limits>

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "core/datetime/time_mode.h"
#include "gui/dialogs/settings_saving.h"
#include "gui/main/store_warning.h"
#include "gui/reports/path_limit.h"
#include "gui/shell/ui_services.h"
#include "gui/text/store_text.h"

namespace corvane::gui {

namespace {

// Far longer than an int32_t needs; parsePageNumber() limits the number itself.
constexpr int kPageTextLength = 99;

QLineEdit* makeDigitsEdit(const QString& objectName, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(objectName);
    // The validator restrains typing but not setText(), so a negative stored number can still
    // appear in the field. It also lets the field be empty.
    edit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    edit->setMaxLength(kPageTextLength);
    return edit;
}

QPushButton* makeButton(const QString& text, const QString& objectName, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(objectName);
    // Keeps Enter for the OK button, the dialog's default; an auto-default button with the focus
    // would take the key instead.
    button->setAutoDefault(false);
    return button;
}

} // namespace

// Reads white space, one optional sign and then digits up to the first other character: "12px"
// gives 12, "-5" gives -5, and text without digits gives 0. Numbers out of range are held at the
// nearest int32_t limit instead of overflowing.
int32_t CSettingsDialog::parsePageNumber(const QString& text) {
    qsizetype i = 0;
    while (i < text.size() && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t') ||
                               text[i] == QLatin1Char('\n') || text[i] == QLatin1Char('\r') ||
                               text[i] == QLatin1Char('\v') || text[i] == QLatin1Char('\f')))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    int64_t value = 0;
    // One above the largest int32_t, 2147483648, so that the smallest negative number can still be
    // formed.
    constexpr int64_t limit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
    for (; i < text.size() && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9'); ++i) {
        // The value is clamped after each digit, so it is at most 2147483648 before the
        // multiplication and the product stays far inside int64_t, however many digits follow.
        value = value * 10 + (text[i].unicode() - u'0');
        if (value > limit)
            value = limit;
    }
    if (negative)
        return static_cast<int32_t>(-value);
    // Without a sign the clamped 2147483648 does not fit, so it becomes 2147483647.
    return static_cast<int32_t>(std::min<int64_t>(value, std::numeric_limits<int32_t>::max()));
}

CSettingsDialog::CSettingsDialog(ProgramSettings& settings, QWidget* parent)
    : QDialog(parent), settings_(settings) {
    setObjectName(QStringLiteral("settingsDialog"));
    setWindowTitle(tr("Corvane settings"));

    auto* folderGroup =
        new QGroupBox(tr("Folder where RMS Express is installed (or Pat mailbox folder)"), this);
    installFolderCombo_ = new QComboBox(folderGroup);
    installFolderCombo_->setObjectName(QStringLiteral("installFolderCombo"));
    installFolderCombo_->setEditable(true);
    installFolderCombo_->setInsertPolicy(QComboBox::NoInsert);
    // No inline completion: it would turn a folder typed in another letter
    // case back into the listed one.
    installFolderCombo_->setCompleter(nullptr);
    // Sizes the box by a fixed number of characters, so that a long folder in the list does not
    // stretch the dialog.
    installFolderCombo_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    installFolderCombo_->setMinimumContentsLength(40);
    showPathLimit(installFolderCombo_->lineEdit());
    auto* browseButton = makeButton(tr("&Browse"), QStringLiteral("browseButton"), folderGroup);
    auto* folderLayout = new QHBoxLayout(folderGroup);
    folderLayout->addWidget(installFolderCombo_, 1);
    folderLayout->addWidget(browseButton);

    auto* recipientGroup =
        new QGroupBox(tr("How to handle message entries with multiple recipients"), this);
    // Radio buttons with the same parent exclude each other, so each pair needs its own group box:
    // otherwise the recipient and the time choices would form one set of four.
    combineRadio_ =
        new QRadioButton(tr("&Show combined recipient list for the message"), recipientGroup);
    combineRadio_->setObjectName(QStringLiteral("combineRecipientsRadio"));
    separateRadio_ =
        new QRadioButton(tr("&Create separate message entries for each recipient"), recipientGroup);
    separateRadio_->setObjectName(QStringLiteral("separateRecipientsRadio"));
    auto* recipientLayout = new QVBoxLayout(recipientGroup);
    recipientLayout->addWidget(combineRadio_);
    recipientLayout->addWidget(separateRadio_);

    auto* pageGroup = new QGroupBox(tr("Page layout"), this);
    pageWidthEdit_ = makeDigitsEdit(QStringLiteral("pageWidthEdit"), pageGroup);
    columnWidthEdit_ = makeDigitsEdit(QStringLiteral("columnWidthEdit"), pageGroup);
    messagesPerPageEdit_ = makeDigitsEdit(QStringLiteral("messagesPerPageEdit"), pageGroup);
    auto* defaultsButton = makeButton(tr("Set &default page parameters"),
                                      QStringLiteral("defaultPageButton"), pageGroup);
    auto* pageForm = new QFormLayout;
    pageForm->addRow(tr("Page &width (pixels):"), pageWidthEdit_);
    pageForm->addRow(tr("Colum&n width (pixels):"), columnWidthEdit_);
    pageForm->addRow(tr("&Messages per page:"), messagesPerPageEdit_);
    auto* pageLayout = new QHBoxLayout(pageGroup);
    pageLayout->addLayout(pageForm);
    pageLayout->addWidget(defaultsButton, 0, Qt::AlignBottom);

    auto* timeGroup = new QGroupBox(tr("Date-time format"), this);
    localTimeRadio_ = new QRadioButton(tr("&Local time (24 hr)"), timeGroup);
    localTimeRadio_->setObjectName(QStringLiteral("localTimeRadio"));
    utcRadio_ = new QRadioButton(tr("&UTC"), timeGroup);
    utcRadio_->setObjectName(QStringLiteral("utcRadio"));
    auto* timeLayout = new QHBoxLayout(timeGroup);
    timeLayout->addWidget(localTimeRadio_);
    timeLayout->addWidget(utcRadio_);
    timeLayout->addStretch();

    // Which program makes the ICS-309 PDF.
    auto* pdfGroup = new QGroupBox(tr("PDF maker for the ICS-309 report"), this);
    pdfEngineCombo_ = new QComboBox(pdfGroup);
    pdfEngineCombo_->setObjectName(QStringLiteral("pdfEngineCombo"));
    // Each row carries its PdfEngine value as data. The choice is found and read by that value, so
    // rows can be reordered without changing what is stored.
    pdfEngineCombo_->addItem(tr("Automatic (the built-in writer)"),
                             static_cast<int>(PdfEngine::Auto));
    pdfEngineCombo_->addItem(tr("Built-in writer"), static_cast<int>(PdfEngine::Builtin));
    pdfEngineCombo_->addItem(tr("wkhtmltopdf converter"), static_cast<int>(PdfEngine::Converter));
    auto* pdfLayout = new QHBoxLayout(pdfGroup);
    pdfLayout->addWidget(pdfEngineCombo_);
    pdfLayout->addStretch();

    // Station message numbers, kept in the journal.
    auto* numbersGroup = new QGroupBox(tr("Station message numbers"), this);
    stationNumbersCheck_ = new QCheckBox(
        tr("Numb&er every message and journal entry (shown in the ICS-309)"), numbersGroup);
    stationNumbersCheck_->setObjectName(QStringLiteral("stationNumbersCheck"));
    stationPrefixEdit_ = new QLineEdit(numbersGroup);
    stationPrefixEdit_->setObjectName(QStringLiteral("stationPrefixEdit"));
    // This limits typing; accept() applies the capacity again when it converts the text.
    stationPrefixEdit_->setMaxLength(static_cast<int>(kStationPrefixCapacity - 1));
    stationPrefixEdit_->setAccessibleName(tr("Prefix"));
    auto* prefixLabel = new QLabel(tr("&Prefix:"), numbersGroup);
    prefixLabel->setBuddy(stationPrefixEdit_);
    auto* numbersLayout = new QHBoxLayout(numbersGroup);
    numbersLayout->addWidget(stationNumbersCheck_);
    numbersLayout->addWidget(prefixLabel);
    numbersLayout->addWidget(stationPrefixEdit_);

    auto* okButton = new QPushButton(tr("OK"), this);
    okButton->setObjectName(QStringLiteral("okButton"));
    // Enter in one of the line edits presses this button.
    okButton->setDefault(true);
    auto* cancelButton = makeButton(tr("Cancel"), QStringLiteral("cancelButton"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(folderGroup);
    layout->addWidget(recipientGroup);
    layout->addWidget(pageGroup);
    layout->addWidget(timeGroup);
    layout->addWidget(pdfGroup);
    layout->addWidget(numbersGroup);
    layout->addLayout(buttons);

    setTabOrder(installFolderCombo_, browseButton);
    setTabOrder(browseButton, combineRadio_);
    setTabOrder(combineRadio_, separateRadio_);
    setTabOrder(separateRadio_, pageWidthEdit_);
    setTabOrder(pageWidthEdit_, columnWidthEdit_);
    setTabOrder(columnWidthEdit_, messagesPerPageEdit_);
    setTabOrder(messagesPerPageEdit_, defaultsButton);
    setTabOrder(defaultsButton, localTimeRadio_);
    setTabOrder(localTimeRadio_, utcRadio_);
    setTabOrder(utcRadio_, pdfEngineCombo_);
    setTabOrder(pdfEngineCombo_, stationNumbersCheck_);
    setTabOrder(stationNumbersCheck_, stationPrefixEdit_);
    setTabOrder(stationPrefixEdit_, okButton);
    setTabOrder(okButton, cancelButton);

    connect(browseButton, &QPushButton::clicked, this, &CSettingsDialog::onBrowse);
    // clicked is emitted for the user's action and not by setChecked(), so filling the controls
    // below does not run these handlers.
    connect(combineRadio_, &QRadioButton::clicked, this, &CSettingsDialog::onCombineClicked);
    connect(separateRadio_, &QRadioButton::clicked, this, &CSettingsDialog::onSeparateClicked);
    connect(defaultsButton, &QPushButton::clicked, this, &CSettingsDialog::onDefaultPageParameters);
    connect(okButton, &QPushButton::clicked, this, &CSettingsDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &CSettingsDialog::reject);

    // Must come before the controls are filled, as everything below reads copy_.
    copy_.copySettings(settings_);
    combineRadio_->setChecked(copy_.combineRecipients);
    separateRadio_->setChecked(!copy_.combineRecipients);
    showPageParameters();
    // findData() gives -1 for a value that is not listed; the maximum with 0 then selects the
    // first row, Automatic.
    pdfEngineCombo_->setCurrentIndex(
        std::max(0, pdfEngineCombo_->findData(static_cast<int>(copy_.pdfEngine))));
    stationNumbersCheck_->setChecked(copy_.stationNumbers);
    stationPrefixEdit_->setText(fromSettingsText(copy_.stationNumberPrefix));
    fillInstallFolderList();
    installFolderCombo_->setFocus();
}

// Serves both the first display and the defaults button. The time radios are set from copy_ as
// well, and only accept() reads them into it, so a time choice clicked earlier gives way to the
// one in copy_ when the defaults are set.
void CSettingsDialog::showPageParameters() {
    pageWidthEdit_->setText(QString::number(copy_.pageWidth));
    columnWidthEdit_->setText(QString::number(copy_.columnWidth));
    messagesPerPageEdit_->setText(QString::number(copy_.messagesPerPage));
    // One of the two calls passes true, and checking that radio clears its partner, so the order
    // of the calls does not matter.
    localTimeRadio_->setChecked(isLocalTime(copy_.timeMode));
    utcRadio_->setChecked(!isLocalTime(copy_.timeMode));
}

// Splits the history at line feeds, offers each line as a row and puts the first one into the edit
// field. With "A\nB\n" the loop takes "A" from 0 to 1 and "B" from 2 to 3, then stops at 4, the
// size, so the final line feed adds no empty row.
void CSettingsDialog::fillInstallFolderList() {
    installFolderCombo_->clear();
    // With no history stored, the list and the edit field both stay empty.
    if (!copy_.installFolderHistory)
        return;
    const std::string& history = *copy_.installFolderHistory;
    std::size_t start = 0;
    bool first = true;
    while (start < history.size()) {
        std::size_t end = history.find('\n', start);
        // A last line without a line feed runs to the end of the text; start then passes the size
        // and the loop ends.
        if (end == std::string::npos)
            end = history.size();
        const QString line = fromSettingsText(std::string_view(history).substr(start, end - start),
                                              kPathCapacity - 1);
        installFolderCombo_->addItem(line);
        if (first)
            installFolderCombo_->setEditText(line);
        first = false;
        start = end + 1;
    }
}

// Hands the folder in the edit field to the shared history function, which works on the history in
// copy_. The namespace must be spelled out, because the plain name would find this method and hide
// the function.
void CSettingsDialog::updateInstallFolderHistory() {
    corvane::updateInstallFolderHistory(
        copy_.installFolderHistory,
        toSettingsText(installFolderCombo_->currentText(), kPathCapacity));
}

void CSettingsDialog::onBrowse() {
    const std::optional<QString> folder = UiServices::instance().chooseFolder(
        this, tr("RMS Express installation folder or Pat mailbox folder"));
    // Only the edit field changes; the chosen folder has to pass the checks in accept() before it
    // enters the history.
    if (folder)
        installFolderCombo_->setEditText(*folder);
}

// A click turns a radio button on before clicked is emitted, so isChecked() is true here and the
// recipients are combined.
void CSettingsDialog::onCombineClicked() {
    copy_.combineRecipients = combineRadio_->isChecked();
    separateRadio_->setChecked(false);
}

// The mirror of onCombineClicked(): one flag stands for both radios, so this one stores its
// opposite.
void CSettingsDialog::onSeparateClicked() {
    copy_.combineRecipients = !separateRadio_->isChecked();
    combineRadio_->setChecked(false);
}

void CSettingsDialog::onDefaultPageParameters() {
    // The defaults go into copy_ and from there to the fields, so Cancel still discards them.
    copy_.resetPageLayout();
    showPageParameters();
}

// Every refusal returns before copy_ or settings_ is written, so the dialog stays open with its
// entries and the caller's settings are unchanged.
void CSettingsDialog::accept() {
    // A page of thousands of rows makes a report of hundreds of megabytes:
    // refuse it here and keep the dialog open for a correction.
    const int32_t messagesPerPage = parsePageNumber(messagesPerPageEdit_->text());
    // An empty field arrives here as 0 and is refused by the lower bound.
    if (messagesPerPage < 1 || messagesPerPage > kMaxMessagesPerPage) {
        UiServices::instance().showMessage(
            this, QMessageBox::Warning, tr("Settings"),
            tr("Messages per page must be a whole number from 1 to %1.").arg(kMaxMessagesPerPage));
        messagesPerPageEdit_->setFocus();
        messagesPerPageEdit_->selectAll();
        return;
    }
    // Looks at the text as typed, before toSettingsText() applies the path capacity to it. A true
    // result means the path was refused.
    if (refuseLongPath(this, installFolderCombo_->lineEdit(), installFolderCombo_->currentText()))
        return;
    // A new folder with no store of the station does not reach the history
    // (nor the settings) unless the user means it.
    const std::string folder = toSettingsText(installFolderCombo_->currentText(), kPathCapacity);
    // The conditions run from left to right, so the user is asked only about a folder that is
    // neither empty nor the one already in the settings.
    if (!folder.empty() && folder != settings_.installFolder &&
        !confirmStoreOrGoBack(this, folder, settings_.callSign)) {
        installFolderCombo_->setFocus(Qt::OtherFocusReason);
        return;
    }
    copy_.pageWidth = parsePageNumber(pageWidthEdit_->text());
    copy_.columnWidth = parsePageNumber(columnWidthEdit_->text());
    // Uses the number checked above, so what is stored is exactly what passed the range test.
    copy_.messagesPerPage = messagesPerPage;
    copy_.timeMode = storedTimeMode(localTimeRadio_->isChecked() ? TimeMode::Local : TimeMode::Utc);
    copy_.pdfEngine = static_cast<PdfEngine>(pdfEngineCombo_->currentData().toInt());
    copy_.stationNumbers = stationNumbersCheck_->isChecked();
    copy_.stationNumberPrefix =
        toSettingsText(stationPrefixEdit_->text().trimmed(), kStationPrefixCapacity);
    // The order matters: the history takes in the entered folder first, and
    // installFolderFromHistory() then sets the folder from it. The other way round, the folder
    // would come from the old history.
    updateInstallFolderHistory();
    copy_.installFolderFromHistory();
    // The caller's settings change here in one step, after copy_ is complete, and before saving,
    // because the save works on settings_.
    settings_.copySettings(copy_);
    // The dialog closes whatever comes of the save; the new settings are by then in force in
    // memory.
    saveSettingsOrWarn(this, settings_);
    QDialog::accept();
}

} // namespace corvane::gui
