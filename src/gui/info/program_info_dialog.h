#pragma once

#include <QDialog>
#include <QUrl>

class QLabel;
class QPushButton;

namespace corvane::gui {

// Where the latest version of the program is published, as the build was
// configured (CORVANE_HOMEPAGE_URL); empty when no address was given.
QString latestVersionAddress();

// "Program information": version, author, distribution notice, contact, the
// PDF converter, and a button to the page with the latest version (hidden
// when there is no address to open).
class CProgramInfoDialog : public QDialog {
    Q_OBJECT
  public:
    explicit CProgramInfoDialog(QWidget* parent = nullptr,
                                const QString& siteAddress = latestVersionAddress());

  private:
    void onLatestVersionSite();

    QLabel* versionLabel_;
    QPushButton* closeButton_;
    QPushButton* latestVersionButton_;
    QString siteAddress_;
};

} // namespace corvane::gui
