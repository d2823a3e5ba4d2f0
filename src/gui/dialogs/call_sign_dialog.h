#pragma once

#include <string>

#include <QDialog>

class QLineEdit;

namespace corvane::gui {

// "Enter your station call sign": OK stores the call sign (at most 14
// characters, upper case) into the given text; Cancel leaves it as it was.
class CCallSignDialog : public QDialog {
    Q_OBJECT
  public:
    // installFolder: where to look for stations to offer as choices.
    explicit CCallSignDialog(std::string& callSign, QWidget* parent = nullptr,
                             const QString& installFolder = {});

    void accept() override;

  private:
    std::string& callSign_;
    QLineEdit* callSignEdit_;
};

} // namespace corvane::gui
