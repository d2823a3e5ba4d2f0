#pragma once

#include <QDialog>

namespace corvane::gui {

// "About Corvane": the icon, the version and an ownership line; OK closes it.
class CAboutDialog : public QDialog {
    Q_OBJECT
  public:
    explicit CAboutDialog(QWidget* parent = nullptr);
};

} // namespace corvane::gui
