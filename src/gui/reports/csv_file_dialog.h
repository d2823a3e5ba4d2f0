#pragma once

#include <QDialog>

#include "core/settings/program_settings.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace corvane::gui {

// "Create CSV message log file": the CSV path and whether to open the file
// afterwards. OK stores both into the settings it was given; Cancel nothing.
class CCsvFileDialog : public QDialog {
    Q_OBJECT
  public:
    CCsvFileDialog(ProgramSettings& settings, QWidget* parent = nullptr);

    void accept() override;

  private:
    void onBrowse();

    ProgramSettings& settings_;
    QLineEdit* pathEdit_;
    QPushButton* browseButton_;
    QCheckBox* openAfterCheck_;
    QPushButton* createButton_;
    QPushButton* cancelButton_;
};

} // namespace corvane::gui
