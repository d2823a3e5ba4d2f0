#pragma once

#include <optional>

#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <QUrl>

class QWidget;

namespace corvane::gui {

// One button of a question: a standard button, with its own text when text
// is not empty ("Open folder", "Go back").
struct MessageChoice {
    QMessageBox::StandardButton button;
    QString text;
};

// Everything the windows ask of the desktop: message boxes, the file and
// folder choosers, opening documents and web pages. Tests install their own
// implementation so that nothing modal or external ever blocks them.
class UiServices {
  public:
    virtual ~UiServices() = default;

    // A message box owned by parent; returns the button pressed.
    virtual QMessageBox::StandardButton showMessage(QWidget* parent, QMessageBox::Icon icon,
                                                    const QString& caption, const QString& text,
                                                    const QString& details = {});

    // A message box with a choice of buttons; returns the one pressed
    // (defaultButton for Enter, the last choice for Escape).
    virtual QMessageBox::StandardButton askQuestion(QWidget* parent, QMessageBox::Icon icon,
                                                    const QString& caption, const QString& text,
                                                    const QList<MessageChoice>& choices,
                                                    QMessageBox::StandardButton defaultButton,
                                                    const QString& details = {});

    // The save-file chooser. filters are (description, pattern) pairs such as
    // ("CSV (*.CSV)", "*.csv"); no overwrite prompt. nullopt when cancelled.
    virtual std::optional<QString> chooseSaveFile(QWidget* owner, const QString& title,
                                                  const QList<QPair<QString, QString>>& filters,
                                                  const QString& initialPath);

    // The folder chooser; nullopt when cancelled.
    virtual std::optional<QString> chooseFolder(QWidget* owner, const QString& title);

    // Opens a document with the desktop's default handler, falling back to
    // the default web browser for the rest of the run.
    virtual bool openDocument(const QString& path);

    // Opens a web address with the desktop's default handler.
    virtual bool openWebPage(const QUrl& address);

    // Shows a folder in the desktop's file manager.
    virtual bool openFolder(const QString& folder);
    // Whether the desktop has a way to show a folder at all.
    virtual bool canOpenFolders();

    static UiServices& instance();
    // Replaces the services (tests); nullptr restores the real ones.
    static void setInstance(UiServices* services);
};

} // namespace corvane::gui
