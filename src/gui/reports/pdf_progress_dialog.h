#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace corvane::gui {

// The notice shown while the PDF is made: no caption, two lines, the maker, a
// Cancel button (also Escape and the close box) that asks for the run to
// stop. The command closes it with finish() when the conversion has ended.
class CPdfProgressDialog : public QDialog {
    Q_OBJECT
  public:
    explicit CPdfProgressDialog(QWidget* parent = nullptr);

    // Names the maker under the two lines, e.g. "built-in PDF writer".
    void setMakerName(const QString& name);

    // Ends the dialog's modal run; the only way it closes.
    void finish();

    bool cancelRequested() const { return cancelRequested_; }

    void reject() override;

  signals:
    void cancelClicked();

  private:
    QLabel* makerLabel_;
    QPushButton* cancelButton_;
    bool cancelRequested_ = false;
    bool finished_ = false;
};

} // namespace corvane::gui
