/*
 * Builds a centred row of two buttons that the dialog owns and hands back the layout, which has no
 * parent until the caller adds it to the dialog's own.
 */
#include "gui/widgets/ok_cancel_row.h"

#include <QCoreApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

namespace corvane::gui {

namespace {

// The texts of this file are translated in this context.
struct OkCancelRowText {
    Q_DECLARE_TR_FUNCTIONS(OkCancelRowText)
};

} // namespace

OkCancelRow makeOkCancelRow(QDialog* dialog) {
    auto* okButton = new QPushButton(OkCancelRowText::tr("OK"), dialog);
    okButton->setObjectName(QStringLiteral("okButton"));
    okButton->setDefault(true);
    auto* cancelButton = new QPushButton(OkCancelRowText::tr("Cancel"), dialog);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    // Push buttons in a dialog are auto-default and take over Enter when focused; turning that off
    // here keeps Enter on OK even while Cancel has the focus.
    cancelButton->setAutoDefault(false);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(okButton);
    row->addWidget(cancelButton);
    row->addStretch();
    QObject::connect(okButton, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(cancelButton, &QPushButton::clicked, dialog, &QDialog::reject);
    return {row, okButton, cancelButton};
}

} // namespace corvane::gui
