#pragma once

#include <QDialog>

#include "core/settings/program_settings.h"

class QLineEdit;

namespace corvane::gui {

// "RMS Express folder": the first-run question for the call sign and the
// install folder. OK stores both straight into the settings and makes the
// folder the only line of the history; it has no close box, only Cancel.
class CInstallFolderDialog : public QDialog {
    Q_OBJECT
  public:
    explicit CInstallFolderDialog(ProgramSettings& settings, QWidget* parent = nullptr);

    void accept() override;

  private:
    void onBrowse();

    ProgramSettings& settings_;
    QLineEdit* callSignEdit_;
    QLineEdit* installFolderEdit_;
};

} // namespace corvane::gui
