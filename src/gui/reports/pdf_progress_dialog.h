#pragma once

#include <QDialog>

class QPushButton;

namespace corvane::gui {

// The notice shown while the converter runs: no caption, two lines, and a
// Cancel button (also Escape and the close box) that asks for the run to
// stop. The command closes it with finish() when the conversion has ended.
class CPdfProgressDialog : public QDialog {
    Q_OBJECT
  public:
    explicit CPdfProgressDialog(QWidget* parent = nullptr);

    // Ends the dialog's modal run; the only way it closes.
    void finish();

    bool cancelRequested() const { return cancelRequested_; }

    void reject() override;

  signals:
    void cancelClicked();

  private:
    QPushButton* cancelButton_;
    bool cancelRequested_ = false;
    bool finished_ = false;
};

} // namespace corvane::gui
