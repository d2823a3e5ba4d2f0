/*
 * Shows a notice while a PDF is made and turns attempts to close it into one request to stop.
 * reject() passes that request on through cancelClicked() and leaves the dialog open, until
 * finish() ends it from the outside.
 */
#include "gui/reports/pdf_progress_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace corvane::gui {

CPdfProgressDialog::CPdfProgressDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QString());
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto* creating = new QLabel(tr("Creating pdf file..."), this);
    creating->setObjectName(QStringLiteral("creatingLabel"));
    auto* patience = new QLabel(tr("This could take several minutes."), this);
    patience->setObjectName(QStringLiteral("patienceLabel"));
    makerLabel_ = new QLabel(this);
    makerLabel_->setObjectName(QStringLiteral("makerLabel"));
    makerLabel_->hide();
    cancelButton_ = new QPushButton(tr("Cancel"), this);
    cancelButton_->setObjectName(QStringLiteral("cancelButton"));
    cancelButton_->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancelButton_);
    buttons->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(28, 20, 28, 16);
    layout->addWidget(creating);
    layout->addSpacing(6);
    layout->addWidget(patience);
    layout->addWidget(makerLabel_);
    layout->addSpacing(10);
    layout->addLayout(buttons);
    setMinimumWidth(240);

    connect(cancelButton_, &QPushButton::clicked, this, &CPdfProgressDialog::reject);
}

void CPdfProgressDialog::reject() {
    // Escape, the close box and Cancel only ask: the dialog stays up until
    // the converter has really been stopped.
    if (finished_ || cancelRequested_)
        return;
    // Set before the signal goes out, so that a slot asking cancelRequested() gets true and a
    // nested reject() returns early.
    cancelRequested_ = true;
    cancelButton_->setEnabled(false);
    emit cancelClicked();
}

// An empty name hides the line, as it is before the first call.
void CPdfProgressDialog::setMakerName(const QString& name) {
    makerLabel_->setText(tr("With the %1").arg(name));
    makerLabel_->setVisible(!name.isEmpty());
}

void CPdfProgressDialog::finish() {
    // Set before closing, so a late reject() asks for nothing. The result is Accepted even after a
    // cancel request, which convertWithProgress() takes as the regular end.
    finished_ = true;
    done(QDialog::Accepted);
}

} // namespace corvane::gui
