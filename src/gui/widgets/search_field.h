#pragma once

#include <QLineEdit>

namespace corvane::gui {

// A line edit for a search text that keeps Enter to itself: in a dialog with
// a default button, Enter there means "go to what was found", not that button.
class SearchField : public QLineEdit {
    Q_OBJECT
  public:
    explicit SearchField(QWidget* parent = nullptr);

  signals:
    void enterPressed();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace corvane::gui
