/*
 * Lays out the information dialog in its constructor and opens the program's web page when its
 * button is clicked. The address is fixed at construction; whether it is empty decides both the
 * button's visibility and the spacing around it. Close accepts the dialog, while the site button
 * leaves it open.
 */
#include "gui/info/program_info_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "corvane_homepage.h"
#include "gui/shell/ui_services.h"
#include "gui/widgets/program_icon.h"
#include "version.h"

namespace corvane::gui {

QString latestVersionAddress() {
    // Trimming makes an address of blanks count as empty, which is what hides the button.
    return QString::fromUtf8(kHomepageAddress).trimmed();
}

CProgramInfoDialog::CProgramInfoDialog(QWidget* parent, const QString& siteAddress)
    : QDialog(parent), siteAddress_(siteAddress) {
    setWindowTitle(tr("Corvane"));
    setWindowIcon(programIcon());

    // Template order: Close first, so it has the focus.
    closeButton_ = new QPushButton(tr("Close"), this);
    closeButton_->setObjectName(QStringLiteral("closeButton"));
    closeButton_->setDefault(true);

    auto* author = new QLabel(tr("Corvane, written by the Corvane developers"), this);
    author->setObjectName(QStringLiteral("authorLabel"));
    auto* notice = new QLabel(
        tr("This program is free to distribute and use within the Winlink community"), this);
    notice->setObjectName(QStringLiteral("distributionLabel"));
    auto* contact = new QLabel(tr("Contact: the Corvane developers, corvane@example.org"), this);
    contact->setObjectName(QStringLiteral("contactLabel"));
    auto* converter =
        new QLabel(tr("This program generates PDF with its own writer (Automatic) or, when "
                      "chosen, the wkhtmltopdf GNU program"),
                   this);
    converter->setObjectName(QStringLiteral("converterLabel"));
    versionLabel_ = new QLabel(tr("Corvane version %1").arg(QLatin1String(kVersionText)), this);
    versionLabel_->setObjectName(QStringLiteral("versionLabel"));
    latestVersionButton_ = new QPushButton(tr("&Site with latest version of program"), this);
    latestVersionButton_->setObjectName(QStringLiteral("latestVersionButton"));
    // Push buttons in a dialog are auto-default unless told otherwise, and would take over Enter
    // when focused. With this off, Close stays the default button.
    latestVersionButton_->setAutoDefault(false);
    // No address configured: no button that would lead nowhere.
    latestVersionButton_->setVisible(!siteAddress_.isEmpty());

    // Equal stretches on both sides keep the button centred at any width; the row for Close works
    // the same way.
    auto* siteRow = new QHBoxLayout;
    siteRow->addStretch(1);
    siteRow->addWidget(latestVersionButton_);
    siteRow->addStretch(1);
    auto* closeRow = new QHBoxLayout;
    closeRow->addStretch(1);
    closeRow->addWidget(closeButton_);
    closeRow->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->addWidget(versionLabel_);
    layout->addWidget(author);
    layout->addWidget(notice);
    layout->addWidget(contact);
    layout->addWidget(converter);
    layout->addSpacing(14);
    layout->addLayout(siteRow);
    // A hidden button takes no room, but a spacing always does. Without this test an empty address
    // would leave both gaps, 28 pixels, above Close instead of 14.
    if (!siteAddress_.isEmpty())
        layout->addSpacing(14);
    layout->addLayout(closeRow);

    // Tab goes from Close to the site button, whatever the order of the rows in the layout.
    setTabOrder(closeButton_, latestVersionButton_);
    closeButton_->setFocus();

    connect(closeButton_, &QPushButton::clicked, this, &CProgramInfoDialog::accept);
    connect(latestVersionButton_, &QPushButton::clicked, this,
            &CProgramInfoDialog::onLatestVersionSite);
}

// The text is parsed as a URL only here, at the click; the constructor tests just that it is not
// empty.
void CProgramInfoDialog::onLatestVersionSite() {
    // As on the desktop: a page that cannot be opened is not reported.
    UiServices::instance().openWebPage(QUrl(siteAddress_));
}

} // namespace corvane::gui
