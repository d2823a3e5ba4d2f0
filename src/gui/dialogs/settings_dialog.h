#pragma once

#include <QDialog>

#include "core/settings/program_settings.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;

namespace corvane::gui {

// "Corvane settings": edits a working copy of the settings; OK puts the
// install folder at the head of its history, copies the whole record back
// and saves it, Cancel drops the copy.
class CSettingsDialog : public QDialog {
    Q_OBJECT
  public:
    explicit CSettingsDialog(ProgramSettings& settings, QWidget* parent = nullptr);

    const ProgramSettings& workingCopy() const { return copy_; }

    void fillInstallFolderList();
    void showPageParameters();
    void updateInstallFolderHistory();

    // A page number as typed: leading blanks, an optional sign and the digits
    // after it; 0 when there are none (values beyond 32 bits saturate).
    static int32_t parsePageNumber(const QString& text);

    void accept() override;

  private:
    void onBrowse();
    void onCombineClicked();
    void onSeparateClicked();
    void onDefaultPageParameters();

    ProgramSettings& settings_;
    ProgramSettings copy_;
    QComboBox* installFolderCombo_;
    QRadioButton* combineRadio_;
    QRadioButton* separateRadio_;
    QLineEdit* pageWidthEdit_;
    QLineEdit* columnWidthEdit_;
    QLineEdit* messagesPerPageEdit_;
    QRadioButton* localTimeRadio_;
    QRadioButton* utcRadio_;
    QComboBox* pdfEngineCombo_;
    QCheckBox* stationNumbersCheck_;
    QLineEdit* stationPrefixEdit_;
};

} // namespace corvane::gui
