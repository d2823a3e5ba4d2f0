/*
 * Builds the whole dialog in its constructor: the icon at the left, two lines of text beside it
 * and OK at the right. The widgets have the dialog as parent, so Qt deletes them together with it.
 */
#include "gui/info/about_dialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QStyle>

#include "gui/widgets/program_icon.h"
#include "version.h"

namespace corvane::gui {

CAboutDialog::CAboutDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(tr("About Corvane"));
    const QIcon icon = programIcon(); // also registers the icon resources
    setWindowIcon(icon);

    auto* iconLabel = new QLabel(this);
    iconLabel->setObjectName(QStringLiteral("iconLabel"));
    QPixmap pixmap(QStringLiteral(":/icons/corvane-32.png"));
    // The resource path above resolves only once programIcon() has registered it; if the picture
    // still fails to load, the style's information icon keeps the label from being blank.
    if (pixmap.isNull())
        pixmap = style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32);
    iconLabel->setPixmap(pixmap);
    iconLabel->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

    auto* version = new QLabel(tr("Corvane Version %1").arg(QLatin1String(kVersionText)), this);
    version->setObjectName(QStringLiteral("versionLabel"));
    version->setTextFormat(Qt::PlainText);
    auto* ownership = new QLabel(tr("Copyright (C) the Corvane developers"), this);
    ownership->setObjectName(QStringLiteral("ownershipLabel"));

    auto* okButton = new QPushButton(tr("OK"), this);
    okButton->setObjectName(QStringLiteral("okButton"));
    okButton->setDefault(true);

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(18, 14, 14, 14);
    layout->setHorizontalSpacing(16);
    // The icon spans rows 0 and 1, beside both text lines. Only column 1 stretches, so extra width
    // goes to the text.
    layout->addWidget(iconLabel, 0, 0, 2, 1);
    layout->addWidget(version, 0, 1);
    layout->addWidget(ownership, 1, 1);
    layout->addWidget(okButton, 0, 2, Qt::AlignTop);
    layout->setColumnStretch(1, 1);

    connect(okButton, &QPushButton::clicked, this, &CAboutDialog::accept);
}

} // namespace corvane::gui
