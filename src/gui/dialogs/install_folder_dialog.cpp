/*
 * Asks for a call sign and a folder and writes both into the caller's settings, which are held by
 * reference and must outlive the dialog. While the dialog is open, each change of the folder text
 * is passed on to the call sign choices, whether it was typed or came from the folder chooser. The
 * settings are changed in accept() alone, and only in memory: saving them is left to the caller.
 */
#include "gui/dialogs/install_folder_dialog.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/store/pat_location.h"
#include "gui/shell/ui_services.h"
#include "gui/text/store_text.h"
#include "gui/widgets/call_sign_choices.h"
#include "gui/widgets/ok_cancel_row.h"

namespace corvane::gui {

// CustomizeWindowHint switches off the default window decorations, so that only the title asked
// for here remains.
CInstallFolderDialog::CInstallFolderDialog(ProgramSettings& settings, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      settings_(settings) {
    setObjectName(QStringLiteral("installFolderDialog"));
    setWindowTitle(tr("RMS Express folder"));

    auto* callSignLabel = new QLabel(tr("&Call sign of station:"), this);
    callSignEdit_ = new QLineEdit(this);
    callSignEdit_->setObjectName(QStringLiteral("callSignEdit"));
    callSignLabel->setBuddy(callSignEdit_);
    auto* callSignRow = new QHBoxLayout;
    callSignRow->addWidget(callSignLabel);
    callSignRow->addWidget(callSignEdit_);
    callSignRow->addStretch();

    auto* folderGroup =
        new QGroupBox(tr("Folder where RMS Express is installed (or Pat mailbox folder)"), this);
    installFolderEdit_ = new QLineEdit(folderGroup);
    installFolderEdit_->setObjectName(QStringLiteral("installFolderEdit"));
    installFolderEdit_->setMinimumWidth(360);
    auto* browseButton = new QPushButton(tr("&Browse"), folderGroup);
    browseButton->setObjectName(QStringLiteral("browseButton"));
    // Push buttons in a dialog are auto-default, so Enter could open the folder chooser instead of
    // confirming the dialog.
    browseButton->setAutoDefault(false);
    auto* folderRow = new QHBoxLayout(folderGroup);
    folderRow->addWidget(installFolderEdit_, 1);
    folderRow->addWidget(browseButton);

    auto* hint = new QLabel(this);
    hint->setTextFormat(Qt::PlainText);
    hint->setWordWrap(true);
    hint->setObjectName(QStringLiteral("hintLabel"));
    hint->setText(
        tr("Specify the folder where RMS Express is installed, or Pat's mailbox "
           "folder.  You can change this later by clicking the \"Program Settings\" button."));

    const OkCancelRow buttons = makeOkCancelRow(this);
    QPushButton* okButton = buttons.okButton;
    QPushButton* cancelButton = buttons.cancelButton;

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(callSignRow);
    layout->addWidget(folderGroup);
    layout->addWidget(hint);
    layout->addLayout(buttons.layout);

    setTabOrder(callSignEdit_, installFolderEdit_);
    setTabOrder(installFolderEdit_, browseButton);
    setTabOrder(browseButton, okButton);
    setTabOrder(okButton, cancelButton);

    connect(browseButton, &QPushButton::clicked, this, &CInstallFolderDialog::onBrowse);

    // The stations found in the folder as it stands, as choices for the call sign.
    auto* choices = new CallSignChoices(callSignEdit_);
    // Connected before the folder is filled in below, so a proposed folder already reaches the
    // choices through this signal.
    connect(installFolderEdit_, &QLineEdit::textChanged, choices,
            &CallSignChoices::setInstallFolder);

    callSignEdit_->setText(fromSettingsText(settings_.callSign));
    // Where RMS Express is missing but Pat's mailbox is there, that is offered.
    installFolderEdit_->setText(fromSettingsText(firstRunInstallFolder(settings_.installFolder)));
    // textChanged is not emitted when the proposed folder is empty, as the field was empty before;
    // this call gives the choices their folder in that case too.
    choices->setInstallFolder(installFolderEdit_->text());
    // The call sign is what a newcomer types first; the folder is proposed.
    callSignEdit_->setFocus();
}

void CInstallFolderDialog::onBrowse() {
    const std::optional<QString> folder = UiServices::instance().chooseFolder(
        this, tr("RMS Express installation folder or Pat mailbox folder"));
    // No value means that no folder was chosen, and the typed text stays.
    if (folder)
        installFolderEdit_->setText(*folder);
}

void CInstallFolderDialog::accept() {
    settings_.callSign = upperCaseAscii(toSettingsText(callSignEdit_->text(), kCallSignCapacity));
    settings_.installFolder = toSettingsText(installFolderEdit_->text(), kPathCapacity);
    // The history holds one folder per line, each ended by a line feed, which is the form the
    // settings dialog splits again. This replaces all earlier lines.
    settings_.installFolderHistory = settings_.installFolder + "\n";
    QDialog::accept();
}

} // namespace corvane::gui
