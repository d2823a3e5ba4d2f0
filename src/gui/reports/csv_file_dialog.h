#pragma once

#include <QDialog>

#include "core/settings/program_settings.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace corvane::gui {

// "Create CSV message log file": the CSV path, whether to open the file
// afterwards, and how the file is written (encoding, delimiter, columns).
// OK stores them into the settings it was given; Cancel nothing.
class CCsvFileDialog : public QDialog {
    Q_OBJECT
  public:
    CCsvFileDialog(ProgramSettings& settings, QWidget* parent = nullptr);

    void accept() override;

  private:
    void onBrowse();
    void moveColumn(int step);
    void updateControls();
    CsvColumns checkedColumns() const;

    ProgramSettings& settings_;
    QLineEdit* pathEdit_;
    QPushButton* browseButton_;
    QCheckBox* openAfterCheck_;
    QComboBox* encodingCombo_;
    QLabel* encodingNote_;
    QComboBox* delimiterCombo_;
    QListWidget* columnList_;
    QPushButton* upButton_;
    QPushButton* downButton_;
    QPushButton* createButton_;
    QPushButton* cancelButton_;
};

} // namespace corvane::gui
