#pragma once

#include <array>

#include <QDialog>

#include "core/settings/program_settings.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace corvane::gui {

// "ICS-309 control": the PDF path, the form (classic or numbered), the header
// texts, whether to open the PDF afterwards and its paper size. It edits a copy of the settings and
// copies it back into the settings it was given on OK only.
class CIcs309Dialog : public QDialog {
    Q_OBJECT
  public:
    CIcs309Dialog(ProgramSettings& settings, QWidget* parent = nullptr);

    void accept() override;

    // The working copy (what OK hands back).
    const ProgramSettings& workingCopy() const { return copy_; }

  private:
    void onBrowse();
    void onClearFields();
    void onFormChanged();

    ProgramSettings& settings_;
    ProgramSettings copy_;
    QLineEdit* pdfPathEdit_;
    QPushButton* browseButton_;
    QCheckBox* openAfterCheck_;
    QComboBox* paperSizeCombo_;
    // Task #, operational period #, task name, radio operator name, station ID.
    std::array<QLineEdit*, 5> headerEdits_{};
    // The numbered form's own boxes: 3 (radio net name) and 6 (prepared by).
    QComboBox* formLayoutCombo_;
    QLineEdit* netNameEdit_;
    QLineEdit* preparedByEdit_;
    QPushButton* clearButton_;
    QPushButton* generateButton_;
    QPushButton* cancelButton_;
};

} // namespace corvane::gui
