/*
 * Collects what an ICS-309 report needs: the PDF path, the form, the paper size and the header
 * texts. The constructor copies the caller's settings into copy_ and fills the controls from it;
 * accept() reads the controls back into copy_ and then copies that to the caller. onBrowse()
 * writes to copy_ earlier, which Cancel simply drops. The five common header texts are matched to
 * their edits by position, so several arrays must keep the same order.
 */
#include "gui/reports/ics309_dialog.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/reports/report_paths.h"
#include "gui/reports/field_text.h"
#include "gui/reports/path_limit.h"
#include "gui/shell/ui_services.h"
#include "gui/text/store_text.h"

namespace corvane::gui {

namespace {

// Pointers to the five header texts, in the order of headerEdits_. The constructor loads through
// them and accept() stores through them, so both agree on which edit belongs to which text. They
// point into the object passed in and are valid only as long as it lives.
std::array<std::string*, 5> headerFields(ProgramSettings& settings) {
    return {&settings.icsTaskNumber, &settings.icsOperationalPeriod, &settings.icsTaskName,
            &settings.icsOperatorName, &settings.icsStationId};
}

} // namespace

// Keeps a reference to the caller's settings until accept(), so they must outlive the dialog.
CIcs309Dialog::CIcs309Dialog(ProgramSettings& settings, QWidget* parent)
    : QDialog(parent), settings_(settings) {
    setWindowTitle(tr("ICS-309 control"));
    // Comes first, because everything below reads copy_. A default path filled in for an empty one
    // also lands only in the copy, and reaches the caller's settings on OK alone.
    copy_.copySettings(settings_);
    if (copy_.icsPdfPath.empty())
        copy_.icsPdfPath = defaultIcs309PdfPath(copy_);

    generateButton_ = new QPushButton(tr("&Generate ICS-309"), this);
    generateButton_->setObjectName(QStringLiteral("generateButton"));
    generateButton_->setDefault(true);
    generateButton_->setMinimumWidth(130);
    cancelButton_ = new QPushButton(tr("Cancel"), this);
    cancelButton_->setObjectName(QStringLiteral("cancelButton"));
    cancelButton_->setMinimumWidth(130);

    auto* pdfGroup = new QGroupBox(tr("PDF file that will be generated"), this);
    pdfPathEdit_ = new QLineEdit(pdfGroup);
    pdfPathEdit_->setObjectName(QStringLiteral("pdfPathEdit"));
    pdfPathEdit_->setMinimumWidth(380);
    showPathLimit(pdfPathEdit_);
    browseButton_ = new QPushButton(tr("&Browse"), pdfGroup);
    browseButton_->setObjectName(QStringLiteral("browseButton"));
    // Not auto-default, so that having the focus here does not take the default role from the
    // Generate button.
    browseButton_->setAutoDefault(false);
    openAfterCheck_ = new QCheckBox(tr("&Open the PDF file after creating it"), pdfGroup);
    openAfterCheck_->setObjectName(QStringLiteral("openAfterCheck"));
    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(pdfPathEdit_, 1);
    pathRow->addWidget(browseButton_);
    // The sheet the report is laid out on: A4, or US Letter for those who
    // print on it.
    paperSizeCombo_ = new QComboBox(pdfGroup);
    paperSizeCombo_->setObjectName(QStringLiteral("paperSizeCombo"));
    // The value travels as item data and is found again with findData() and currentData(), so
    // entries may be reordered without changing what is stored.
    paperSizeCombo_->addItem(tr("A4"), static_cast<int>(PaperSize::A4));
    paperSizeCombo_->addItem(tr("US Letter"), static_cast<int>(PaperSize::Letter));
    auto* paperLabel = new QLabel(tr("&Paper size:"), pdfGroup);
    paperLabel->setBuddy(paperSizeCombo_);
    auto* optionsRow = new QHBoxLayout;
    optionsRow->addWidget(openAfterCheck_);
    optionsRow->addStretch(1);
    optionsRow->addWidget(paperLabel);
    optionsRow->addWidget(paperSizeCombo_);
    auto* pdfLayout = new QVBoxLayout(pdfGroup);
    pdfLayout->addLayout(pathRow);
    pdfLayout->addLayout(optionsRow);

    auto* headerGroup =
        new QGroupBox(tr("Information for ICS-309 header  (these fields may be left blank)"), this);
    // QT_TR_NOOP only marks the texts for translation; tr() in the loop below translates them. The
    // letter after each & is a shortcut, and no two controls of this dialog share one: a shared
    // letter would only move the focus between them.
    const std::array<const char*, 5> labels{
        QT_TR_NOOP("&Task #:"), QT_TR_NOOP("Operational per&iod #:"), QT_TR_NOOP("Task na&me:"),
        QT_TR_NOOP("&Radio operator name:"), QT_TR_NOOP("&Station ID:")};
    const std::array<const char*, 5> names{"taskNumberEdit", "operationalPeriodEdit",
                                           "taskNameEdit", "operatorNameEdit", "stationIdEdit"};
    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Which form to fill: the classic one, or the numbered ICS 309 with
    // boxes 1 to 8 that many emergency managers ask for.
    formLayoutCombo_ = new QComboBox(headerGroup);
    formLayoutCombo_->setObjectName(QStringLiteral("formLayoutCombo"));
    formLayoutCombo_->addItem(tr("Classic (task #, station I.D.)"),
                              static_cast<int>(FormLayout::Classic));
    formLayoutCombo_->addItem(tr("Numbered ICS 309 (boxes 1 to 8)"),
                              static_cast<int>(FormLayout::Numbered));
    auto* formLabel = new QLabel(tr("&Form:"), headerGroup);
    formLabel->setBuddy(formLayoutCombo_);
    form->addRow(formLabel, formLayoutCombo_);
    const auto fields = headerFields(copy_);
    // One index serves headerEdits_, fields, labels and names. A sixth text would need a place in
    // all four, and in the tab order below.
    for (std::size_t i = 0; i < headerEdits_.size(); ++i) {
        headerEdits_[i] = new QLineEdit(headerGroup);
        headerEdits_[i]->setObjectName(QLatin1String(names[i]));
        headerEdits_[i]->setText(editText(*fields[i]));
        auto* label = new QLabel(tr(labels[i]), headerGroup);
        label->setBuddy(headerEdits_[i]);
        form->addRow(label, headerEdits_[i]);
    }
    // Adds one labelled row and returns its edit, which headerGroup owns. The two edits made this
    // way stay out of headerEdits_, because onFormChanged() switches them on and off with the
    // form.
    auto addNumberedEdit = [&](const char* name, const QString& label, const std::string& text,
                               const QString& tip) {
        auto* edit = new QLineEdit(headerGroup);
        edit->setObjectName(QLatin1String(name));
        edit->setText(editText(text));
        edit->setToolTip(tip);
        auto* labelWidget = new QLabel(label, headerGroup);
        labelWidget->setBuddy(edit);
        form->addRow(labelWidget, edit);
        return edit;
    };
    netNameEdit_ = addNumberedEdit("netNameEdit", tr("Radio &net name:"), copy_.icsNetName,
                                   tr("Box 3 of the numbered form: the net's name for net control, "
                                      "or your position or tactical call"));
    preparedByEdit_ =
        addNumberedEdit("preparedByEdit", tr("Pr&epared by:"), copy_.icsPreparedBy,
                        tr("Box 6 of the numbered form; left blank, it shows the radio operator "
                           "name and the station call sign"));
    clearButton_ = new QPushButton(tr("&Clear all fields"), headerGroup);
    clearButton_->setObjectName(QStringLiteral("clearFieldsButton"));
    clearButton_->setAutoDefault(false);
    auto* clearRow = new QHBoxLayout;
    clearRow->addStretch(1);
    clearRow->addWidget(clearButton_);
    clearRow->addStretch(1);
    auto* headerLayout = new QVBoxLayout(headerGroup);
    // The form was made without a parent and joins the group's layout here; its widgets already
    // belong to the group.
    headerLayout->addLayout(form);
    headerLayout->addLayout(clearRow);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(generateButton_);
    buttons->addSpacing(40);
    buttons->addWidget(cancelButton_);
    buttons->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pdfGroup);
    layout->addWidget(headerGroup);
    layout->addSpacing(8);
    layout->addLayout(buttons);

    // Template order: the two buttons, the PDF path with Browse, the header
    // texts, Clear all fields, the check box.
    QWidget* order[] = {generateButton_,  cancelButton_,   pdfPathEdit_,    browseButton_,
                        formLayoutCombo_, headerEdits_[0], headerEdits_[1], headerEdits_[2],
                        headerEdits_[3],  headerEdits_[4], netNameEdit_,    preparedByEdit_,
                        clearButton_,     openAfterCheck_, paperSizeCombo_};
    // Links each widget to the one before it, so 15 widgets take 14 calls. All of them must exist
    // by now. The order differs from the layout: the check box and paper size stand near the top
    // but come last.
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    pdfPathEdit_->setText(editText(copy_.icsPdfPath));
    openAfterCheck_->setChecked(copy_.openPdfAfter);
    // findData() gives -1 for a stored value that has no entry; max() turns that into 0, so A4 is
    // selected rather than nothing. accept() can therefore count on an entry being current.
    paperSizeCombo_->setCurrentIndex(
        std::max(0, paperSizeCombo_->findData(static_cast<int>(copy_.paperSize))));
    formLayoutCombo_->setCurrentIndex(
        std::max(0, formLayoutCombo_->findData(static_cast<int>(copy_.formLayout))));
    // Called by hand: the signal is connected only below, and would not come anyway if the
    // selected entry was already current.
    onFormChanged();
    headerEdits_[0]->setFocus();

    connect(generateButton_, &QPushButton::clicked, this, &CIcs309Dialog::accept);
    connect(cancelButton_, &QPushButton::clicked, this, &CIcs309Dialog::reject);
    connect(browseButton_, &QPushButton::clicked, this, &CIcs309Dialog::onBrowse);
    connect(clearButton_, &QPushButton::clicked, this, &CIcs309Dialog::onClearFields);
    connect(formLayoutCombo_, &QComboBox::currentIndexChanged, this, &CIcs309Dialog::onFormChanged);
}

// The numbered form's own boxes mean nothing on the classic form.
void CIcs309Dialog::onFormChanged() {
    const bool numbered =
        formLayoutCombo_->currentData().toInt() == static_cast<int>(FormLayout::Numbered);
    // Disabling keeps the text, and accept() stores both boxes whichever form is chosen. Switching
    // to the classic form and back loses nothing.
    netNameEdit_->setEnabled(numbered);
    preparedByEdit_->setEnabled(numbered);
}

// The length is checked on the chosen path before it is shown, so a refused choice leaves both the
// edit and copy_ as they were.
void CIcs309Dialog::onBrowse() {
    const std::optional<QString> path = UiServices::instance().chooseSaveFile(
        this, tr("PDF file for ICS-309"),
        {{tr("PDF (*.PDF)"), QStringLiteral("*.pdf")},
         {tr("All files (*.*)"), QStringLiteral("*.*")}},
        pdfPathEdit_->text()); // opens where the report goes now
    if (!path || refuseLongPath(this, pdfPathEdit_, *path))
        return;
    // Stored at once, so workingCopy() gives the chosen path before OK. accept() stores the path
    // again from the edit, so anything typed afterwards wins.
    copy_.icsPdfPath = toSettingsText(*path, kPathCapacity);
    pdfPathEdit_->setText(*path);
}

// Empties the edits only, including the two that may be disabled. The stored texts stay until
// accept(), so Cancel still keeps them; the PDF path is not touched.
void CIcs309Dialog::onClearFields() {
    for (QLineEdit* edit : headerEdits_)
        edit->clear();
    netNameEdit_->clear();
    preparedByEdit_->clear();
}

// The path is checked before anything is stored. After that everything is gathered in copy_ and
// handed over in one step.
void CIcs309Dialog::accept() {
    if (refuseLongPath(this, pdfPathEdit_, pdfPathEdit_->text()))
        return;
    copy_.icsPdfPath = toSettingsText(pdfPathEdit_->text(), kPathCapacity);
    // These point into copy_, so the loop below writes the working copy, not yet the caller's
    // settings.
    const auto fields = headerFields(copy_);
    for (std::size_t i = 0; i < headerEdits_.size(); ++i)
        *fields[i] = toSettingsText(headerEdits_[i]->text(), kHeaderTextCapacity);
    copy_.icsNetName = toSettingsText(netNameEdit_->text(), kHeaderTextCapacity);
    copy_.icsPreparedBy = toSettingsText(preparedByEdit_->text(), kHeaderTextCapacity);
    copy_.formLayout = static_cast<FormLayout>(formLayoutCombo_->currentData().toInt());
    copy_.openPdfAfter = openAfterCheck_->isChecked();
    copy_.paperSize = static_cast<PaperSize>(paperSizeCombo_->currentData().toInt());
    // The one place that writes the caller's settings. It must come before the dialog closes:
    // runIcs309ReportCommand() plans the report from them as soon as exec() returns.
    settings_.copySettings(copy_);
    QDialog::accept();
}

} // namespace corvane::gui
