#pragma once

// Shared helpers of the GUI tests: a recording stand-in for the desktop
// services and a temporary program folder with a small message store.

#include <functional>
#include <optional>
#include <string>

#include <QByteArray>
#include <QList>
#include <QMessageBox>
#include <QPair>
#include <QQueue>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

#include "settings/program_settings.h"
#include "shell/ui_services.h"

class QWidget;

namespace corvane::testing {

// One message box as the windows asked for it.
struct RecordedMessage {
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString caption;
    QString text;
    QString details;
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
    std::optional<QString> chooseFolder(QWidget* owner, const QString& title) override;
    bool openDocument(const QString& path) override;
    bool openWebPage(const QUrl& address) override;

    // What was asked, in order.
    QList<RecordedMessage> messages;
    QList<SaveFileRequest> saveFileRequests;
    QStringList folderRequests; // chooser titles
    QStringList openedDocuments;
    QList<QUrl> openedWebPages;

    // Answers, taken from the front; when a queue is empty: Ok, cancelled
    // chooser (nullopt), and a successful open.
    QQueue<QMessageBox::StandardButton> messageAnswers;
    QQueue<std::optional<QString>> saveFileAnswers;
    QQueue<std::optional<QString>> folderAnswers;
    QQueue<bool> openDocumentAnswers;
    QQueue<bool> openWebPageAnswers;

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
    QString path() const;                 // ends in '/'
    std::string programFolder() const;    // the same, for the core
    QString installFolder() const;        // path() + "RMS Express"
    QString configPath() const;           // path() + "Data/Config.ini"
    QString logPath() const;              // path() + "LogFile.txt"
    bool configExists() const;
    bool logExists() const;
    QByteArray logText() const;           // the activity log as written
    QStringList logMessages() const;      // its lines without time stamps

    // Eight messages, one in each folder plus one in an unknown folder
    // ("Archive"), 14 to 21 March 2024, two with recipients.
    static QList<StoreMessage> defaultMessages();

    // Writes Registry.txt and Destinations.txt under installFolder/callSign/Data.
    void writeStore(const QList<StoreMessage>& messages, const QString& callSign = QStringLiteral("N0CALL"));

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

} // namespace corvane::testing
