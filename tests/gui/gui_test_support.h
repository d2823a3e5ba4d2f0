#pragma once

// Shared helpers of the GUI tests: a recording stand-in for the desktop
// services and a temporary program folder with a small message store.

#include <cstdio>
#include <functional>
#include <optional>
#include <string>

#include <QByteArray>
#include <QDialog>
#include <QList>
#include <QMessageBox>
#include <QPair>
#include <QPointer>
#include <QQueue>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include "core/settings/program_settings.h"
#include "gui/shell/ui_services.h"

class QWidget;

namespace corvane::testing {

// One message box as the windows asked for it.
struct RecordedMessage {
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString caption;
    QString text;
    QString details;
    QStringList buttons; // a question's button texts, in order (empty for a plain message)
};

// One save-file chooser request.
struct SaveFileRequest {
    QString title;
    QList<QPair<QString, QString>> filters;
    QString initialPath;
};

// Records every request and answers from queues, so that nothing modal or
// external ever runs in a test. Installs itself for its lifetime.
class FakeUiServices : public gui::UiServices {
  public:
    FakeUiServices();
    ~FakeUiServices() override;
    FakeUiServices(const FakeUiServices&) = delete;
    FakeUiServices& operator=(const FakeUiServices&) = delete;

    QMessageBox::StandardButton showMessage(QWidget* parent, QMessageBox::Icon icon,
                                            const QString& caption, const QString& text,
                                            const QString& details = {}) override;
    std::optional<QString> chooseSaveFile(QWidget* owner, const QString& title,
                                          const QList<QPair<QString, QString>>& filters,
                                          const QString& initialPath) override;
    QMessageBox::StandardButton askQuestion(QWidget* parent, QMessageBox::Icon icon,
                                            const QString& caption, const QString& text,
                                            const QList<gui::MessageChoice>& choices,
                                            QMessageBox::StandardButton defaultButton,
                                            const QString& details = {}) override;
    std::optional<QString> chooseFolder(QWidget* owner, const QString& title) override;
    bool openDocument(const QString& path) override;
    bool openWebPage(const QUrl& address) override;
    bool openFolder(const QString& folder) override;
    bool canOpenFolders() override { return foldersOpenable; }

    // What was asked, in order.
    QList<RecordedMessage> messages;
    QList<SaveFileRequest> saveFileRequests;
    QStringList folderRequests; // chooser titles
    QStringList openedDocuments;
    QList<QUrl> openedWebPages;
    QStringList openedFolders;

    // Answers, taken from the front; when a queue is empty: Ok (a question's
    // default button), cancelled chooser (nullopt), and a successful open.
    QQueue<QMessageBox::StandardButton> messageAnswers;
    QQueue<std::optional<QString>> saveFileAnswers;
    QQueue<std::optional<QString>> folderAnswers;
    QQueue<bool> openDocumentAnswers;
    QQueue<bool> openWebPageAnswers;
    QQueue<bool> openFolderAnswers;
    bool foldersOpenable = true;

    // Called with each message box as it is shown (e.g. to check state then).
    std::function<void(const RecordedMessage&)> onMessage;
};

// One line of the message index and its recipients, as bytes.
struct StoreMessage {
    QByteArray id;
    QByteArray dateTime; // "YYYY/MM/DD HH:MM", UTC
    QByteArray sender;
    QByteArray subject;
    QByteArray folder;
    QList<QByteArray> recipients;
};

// A program folder in a temporary directory, with an install folder holding
// the store of one station. By default the store holds defaultMessages() and
// Config.ini names the install folder and the call sign N0CALL.
class TempProgramFolder {
  public:
    enum Setup { WithConfig, WithoutConfig };
    explicit TempProgramFolder(Setup setup = WithConfig);

    bool isValid() const { return dir_.isValid(); }
    QString path() const;              // ends in '/'
    std::string programFolder() const; // the same, for the core
    QString installFolder() const;     // path() + "RMS Express"
    QString configPath() const;        // path() + "Data/Config.ini"
    QString logPath() const;           // path() + "LogFile.txt"
    bool configExists() const;
    bool logExists() const;
    QByteArray logText() const;      // the activity log as written
    QStringList logMessages() const; // its lines without time stamps

    // Eight messages, one in each folder plus one in an unknown folder
    // ("Archive"), 14 to 21 March 2024, two with recipients.
    static QList<StoreMessage> defaultMessages();

    // Writes Registry.txt and Destinations.txt under installFolder/callSign/Data.
    void writeStore(const QList<StoreMessage>& messages,
                    const QString& callSign = QStringLiteral("N0CALL"));

    // Settings for this folder: programFolder, configPath, installFolder with
    // its one-line history, call sign N0CALL; everything else initial.
    ProgramSettings settings() const;

    // Writes Config.ini from settings (programFolder/configPath of this folder).
    bool writeConfig(ProgramSettings settings) const;

    // Reads Config.ini back into a fresh record; nullopt when it cannot.
    std::optional<ProgramSettings> readConfig() const;

    // A fresh record with only programFolder set, as the program starts.
    ProgramSettings freshSettings() const;

  private:
    QTemporaryDir dir_;
};

// Runs action on the next modal dialog that shows up (polling for it), from
// inside the event loop of whatever modal run follows the call.
void whenModalShows(std::function<void(QWidget*)> action, int timeoutMs = 5000);

// Answers every modal dialog that shows up while it lives: each new one is
// handed to the next queued action; one that nobody expected is recorded and
// rejected, so that a test never hangs on a dialog it did not plan for.
class ModalDriver {
  public:
    using Action = std::function<void(QDialog*)>;

    ModalDriver();
    ~ModalDriver();
    ModalDriver(const ModalDriver&) = delete;
    ModalDriver& operator=(const ModalDriver&) = delete;

    ModalDriver& then(Action action);

    QStringList seenTitles;  // window titles of the dialogs met, in order
    QStringList seenClasses; // their class names
    int unexpected = 0;      // dialogs rejected because no action was queued
    int pending() const { return static_cast<int>(actions_.size()); }

  private:
    void poll();

    QQueue<Action> actions_;
    QList<QPointer<QWidget>> handled_;
    QTimer* timer_;
};

// Finds a child of dialog by object name, failing loudly when it is missing.
template <typename T> T* child(QWidget* parent, const char* objectName) {
    T* widget = parent->findChild<T*>(QString::fromLatin1(objectName));
    if (widget == nullptr)
        qFatal("no child %s", objectName);
    return widget;
}

// Captures the activity log's lines as they are written (through its mirror),
// without the time stamps, so a test can read them while the log is open.
class LogCapture {
  public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    QStringList lines() const;
    // Lines that start with prefix.
    QStringList linesStartingWith(const QString& prefix) const;
    // The "N entries loaded into message list." lines, as their numbers.
    QList<int> counts() const;

  private:
    std::FILE* stream_;
};

// A control's text as the window shows it: mnemonic marks taken out.
QString shownText(const QString& text);

// What keeps a window from full keyboard access: a button or a labelled
// control without an Alt+letter of its own, or a letter taken twice (OK,
// Cancel and Close go by Enter and Escape). Empty when all is well.
QStringList mnemonicProblems(QWidget* window);

// Fixes the clock of the core at a UTC date-time for the test's lifetime.
class FixedClock {
  public:
    FixedClock(int year, int month, int day, int hour, int minute);
    ~FixedClock();
    FixedClock(const FixedClock&) = delete;
    FixedClock& operator=(const FixedClock&) = delete;
};

} // namespace corvane::testing
