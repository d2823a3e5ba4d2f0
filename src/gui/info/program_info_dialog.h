#pragma once

#include <QDialog>
#include <QUrl>

class QLabel;
class QPushButton;

namespace corvane::gui {

// Where the latest version of the program is published.
inline constexpr const char* kLatestVersionAddress = "https://example.org/corvane";

// "Program information": version, author, distribution notice, contact, the
// PDF converter, and a button to the page with the latest version.
class CProgramInfoDialog : public QDialog {
    Q_OBJECT
  public:
    explicit CProgramInfoDialog(QWidget* parent = nullptr);

  private:
    void onLatestVersionSite();

    QLabel* versionLabel_;
    QPushButton* closeButton_;
    QPushButton* latestVersionButton_;
};

} // namespace corvane::gui
