#pragma once

#include <QLineEdit>

namespace corvane::gui {

// A line edit for a search text that keeps Enter to itself: in a dialog with
// a default button, Enter there means "go to what was found", not that button.
// Escape clears a text typed there; only an empty field lets Escape reach the
// dialog (which closes on it).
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
