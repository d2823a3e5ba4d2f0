/*
 * Asks for one call sign and writes it into a string that the caller owns. The dialog holds that
 * string by reference, so it must outlive the dialog. Nothing is written while the user types:
 * accept() is the one place that stores.
 */
#include "gui/dialogs/call_sign_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/settings/program_settings.h"
#include "gui/text/store_text.h"
#include "gui/widgets/call_sign_choices.h"
#include "gui/widgets/ok_cancel_row.h"

namespace corvane::gui {

CCallSignDialog::CCallSignDialog(std::string& callSign, QWidget* parent,
                                 const QString& installFolder)
    : QDialog(parent), callSign_(callSign) {
    setObjectName(QStringLiteral("callSignDialog"));
    setWindowTitle(tr("Enter your station call sign"));

    auto* label = new QLabel(tr("&Station call sign:"), this);
    callSignEdit_ = new QLineEdit(this);
    callSignEdit_->setObjectName(QStringLiteral("callSignEdit"));
    label->setBuddy(callSignEdit_);
    auto* row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(callSignEdit_);

    const OkCancelRow buttons = makeOkCancelRow(this);
    QPushButton* okButton = buttons.okButton;
    QPushButton* cancelButton = buttons.cancelButton;

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addLayout(buttons.layout);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    setTabOrder(callSignEdit_, okButton);
    setTabOrder(okButton, cancelButton);

    // Without a folder there is nowhere to look for stations, so the field stays a plain edit.
    if (!installFolder.isEmpty())
        (new CallSignChoices(callSignEdit_))->setInstallFolder(installFolder);
    callSignEdit_->setFocus();
}

void CCallSignDialog::accept() {
    // Stored before QDialog::accept() closes the dialog, so that code reacting to the accepted
    // signal already finds the new call sign.
    callSign_ = upperCaseAscii(toSettingsText(callSignEdit_->text(), kCallSignCapacity));
    QDialog::accept();
}

} // namespace corvane::gui
