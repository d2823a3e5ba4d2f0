#pragma once

#include <QObject>
#include <QStringList>

class QAction;
class QLineEdit;
class QMenu;

namespace corvane::gui {

// Offers, in a call-sign edit, the stations whose message stores lie in an
// install folder: a drop-down button at the edit's end lists them, and typing
// completes them. Nothing is offered when the folder holds none. Enter
// typed while the completions show still reaches the dialog's default button.
class CallSignChoices : public QObject {
    Q_OBJECT
  public:
    explicit CallSignChoices(QLineEdit* edit);

    // Looks the folder up again (for example after Browse).
    void setInstallFolder(const QString& folder);
    const QStringList& choices() const { return choices_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QLineEdit* edit_;
    QAction* showChoices_;
    QMenu* menu_;
    QStringList choices_;
};

} // namespace corvane::gui
