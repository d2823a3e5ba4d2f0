/*
 * Lets GUI tests run without a person at the screen: questions to the user are answered from
 * queues, dialogs are driven by timers, and the store, settings, log and clock are put under the
 * test's control. The fake services, the log mirror and the fixed clock are process-wide hooks,
 * set by a constructor and cleared by the destructor, so each lasts as long as its object. The
 * dialog helpers must be set up before the call that opens the dialog, because that call blocks
 * and their timers then run in the dialog's own event loop. The folder helper writes the index and
 * recipient files, and the settings that point at them, below one temporary folder.
 */
#include "gui_test_support.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "core/datetime/date_serial.h"
#include "core/log/activity_log.h"
#include "core/settings/settings_file.h"

namespace corvane::testing {

FakeUiServices::FakeUiServices() {
    gui::UiServices::setInstance(this);
}

FakeUiServices::~FakeUiServices() {
    // Clears the instance instead of restoring an earlier one, so two of these objects should not
    // overlap.
    gui::UiServices::setInstance(nullptr);
}

QMessageBox::StandardButton FakeUiServices::showMessage(QWidget*, QMessageBox::Icon icon,
                                                        const QString& caption, const QString& text,
                                                        const QString& details) {
    RecordedMessage message{icon, caption, text, details, {}};
    messages.append(message);
    // The callback runs after the message is recorded and before an answer is taken, so it can
    // inspect the record and still queue the answer for this very message.
    if (onMessage)
        onMessage(message);
    return messageAnswers.isEmpty() ? QMessageBox::Ok : messageAnswers.dequeue();
}

QMessageBox::StandardButton FakeUiServices::askQuestion(QWidget*, QMessageBox::Icon icon,
                                                        const QString& caption, const QString& text,
                                                        const QList<gui::MessageChoice>& choices,
                                                        QMessageBox::StandardButton defaultButton,
                                                        const QString& details) {
    RecordedMessage message{icon, caption, text, details, {}};
    for (const gui::MessageChoice& choice : choices) {
        QString name = choice.text;
        if (name.isEmpty()) {
            // A choice without its own text is recorded under Qt's standard label. A message box
            // that is never shown supplies it, and the mnemonic mark is removed, so "&Yes" is
            // recorded as "Yes".
            QMessageBox probe;
            name = probe.addButton(choice.button)->text().remove(QLatin1Char('&'));
        }
        message.buttons.append(name);
    }
    messages.append(message);
    if (onMessage)
        onMessage(message);
    return messageAnswers.isEmpty() ? defaultButton : messageAnswers.dequeue();
}

bool FakeUiServices::openFolder(const QString& folder) {
    openedFolders.append(folder);
    return openFolderAnswers.isEmpty() ? true : openFolderAnswers.dequeue();
}

std::optional<QString> FakeUiServices::chooseSaveFile(QWidget*, const QString& title,
                                                      const QList<QPair<QString, QString>>& filters,
                                                      const QString& initialPath) {
    saveFileRequests.append({title, filters, initialPath});
    // An empty queue gives nullopt, the same result as a queued nullopt: no file was chosen.
    return saveFileAnswers.isEmpty() ? std::nullopt : saveFileAnswers.dequeue();
}

std::optional<QString> FakeUiServices::chooseFolder(QWidget*, const QString& title) {
    folderRequests.append(title);
    return folderAnswers.isEmpty() ? std::nullopt : folderAnswers.dequeue();
}

bool FakeUiServices::openDocument(const QString& path) {
    openedDocuments.append(path);
    return openDocumentAnswers.isEmpty() ? true : openDocumentAnswers.dequeue();
}

bool FakeUiServices::openWebPage(const QUrl& address) {
    openedWebPages.append(address);
    return openWebPageAnswers.isEmpty() ? true : openWebPageAnswers.dequeue();
}

TempProgramFolder::TempProgramFolder(Setup setup) {
    // The install folder and the store are written for either setup; only WithConfig adds a
    // settings file, so other tests start with none.
    QDir().mkpath(installFolder());
    writeStore(defaultMessages());
    if (setup == WithConfig)
        writeConfig(settings());
}

QString TempProgramFolder::path() const {
    // The closing slash is part of the result: the other paths here are made by appending a name
    // directly to it.
    return dir_.path() + QLatin1Char('/');
}

std::string TempProgramFolder::programFolder() const {
    return path().toStdString();
}

QString TempProgramFolder::installFolder() const {
    return path() + QStringLiteral("RMS Express");
}

QString TempProgramFolder::configPath() const {
    return path() + QStringLiteral("Data/Config.ini");
}

QString TempProgramFolder::logPath() const {
    return path() + QStringLiteral("LogFile.txt");
}

bool TempProgramFolder::configExists() const {
    return QFile::exists(configPath());
}

bool TempProgramFolder::logExists() const {
    return QFile::exists(logPath());
}

// A log that cannot be opened reads as empty; logExists() tells a missing file from an empty one.
QByteArray TempProgramFolder::logText() const {
    QFile file(logPath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

QStringList TempProgramFolder::logMessages() const {
    QStringList lines;
    const QList<QByteArray> raw = logText().split('\n');
    for (QByteArray line : raw) {
        // Splitting at the line feed leaves the carriage return of a CRLF ending on the line, and
        // an empty last piece after the final ending, which is skipped below.
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty())
            continue;
        // "HH:MM:SS  " comes first.
        lines.append(QString::fromUtf8(line.mid(10)));
    }
    return lines;
}

QList<StoreMessage> TempProgramFolder::defaultMessages() {
    return {
        {"MSG0001",
         "2024/03/15 13:04",
         "SMTP:k1abc@example.org",
         "Net check-in",
         "Inbox",
         {"ALPHA", "BRAVO"}},
        {"MSG0002",
         "2024/03/16 09:30",
         "N0CALL",
         "Shelter status",
         "Sent Items",
         {"W1AW", "SMTP:ops@example.org"}},
        {"MSG0003", "2024/03/17 18:45", "K1ABC", "Supply request", "Read Items", {}},
        {"MSG0004", "2024/03/18 07:15", "N0CALL", "Draft report", "Drafts", {}},
        {"MSG0005", "2024/03/19 12:00", "N0CALL", "Old note", "Deleted Items", {}},
        {"MSG0006", "2024/03/20 22:10", "W2XYZ", "Filed away", "Archive", {}},
        {"MSG0007", "2024/03/14 11:00", "N0CALL", "Outgoing", "Outbox", {}},
        {"MSG0008", "2024/03/21 16:20", "N0CALL", "Saved copy", "Saved Items", {}},
    };
}

// Opening with WriteOnly truncates both files, so a later call for the same call sign replaces its
// store instead of adding to it.
void TempProgramFolder::writeStore(const QList<StoreMessage>& messages, const QString& callSign) {
    const QString data = installFolder() + QLatin1Char('/') + callSign + QStringLiteral("/Data/");
    QDir().mkpath(data);
    QByteArray index;
    QByteArray recipients;
    const char sep = '\x01';
    for (const StoreMessage& m : messages) {
        // Ten fields joined by byte 1: identifier, date and sender, four fillers, then the subject
        // as the eighth and the folder as the ninth.
        index += m.id + sep + m.dateTime + sep + m.sender + sep + "x" + sep + "x" + sep + "x" +
                 sep + "x" + sep + m.subject + sep + m.folder + sep + "tail\r\n";
        // One line for each recipient, tied to its message by the identifier: MSG0001 gives two
        // lines, and a message with an empty list gives none.
        for (const QByteArray& address : m.recipients)
            recipients += m.id + sep + "0" + sep + address + "\r\n";
    }
    QFile indexFile(data + QStringLiteral("Registry.txt"));
    if (indexFile.open(QIODevice::WriteOnly))
        indexFile.write(index);
    QFile recipientFile(data + QStringLiteral("Destinations.txt"));
    if (recipientFile.open(QIODevice::WriteOnly))
        recipientFile.write(recipients);
}

ProgramSettings TempProgramFolder::freshSettings() const {
    ProgramSettings settings;
    settings.programFolder = programFolder();
    return settings;
}

ProgramSettings TempProgramFolder::settings() const {
    ProgramSettings settings = freshSettings();
    settings.configPath = configPath().toStdString();
    settings.installFolder = installFolder().toStdString();
    settings.installFolderHistory = settings.installFolder + "\n";
    settings.callSign = "N0CALL";
    return settings;
}

// The settings are taken by value, so the two paths can be forced to this folder without changing
// the caller's copy.
bool TempProgramFolder::writeConfig(ProgramSettings settings) const {
    QDir().mkpath(path() + QStringLiteral("Data"));
    settings.programFolder = programFolder();
    settings.configPath = configPath().toStdString();
    return saveSettings(settings);
}

std::optional<ProgramSettings> TempProgramFolder::readConfig() const {
    // Starts from fresh settings, not from settings(), so a value missing from the file can't be
    // masked by the ones a test normally writes.
    ProgramSettings settings = freshSettings();
    if (!loadSettings(settings))
        return std::nullopt;
    return settings;
}

void whenModalShows(std::function<void(QWidget*)> action, int timeoutMs) {
    // A modal already open at the call is remembered and passed over, so a helper started from
    // inside one dialog waits for the next.
    QPointer<QWidget> before = QApplication::activeModalWidget();
    auto* timer = new QTimer(qApp);
    auto* clock = new QElapsedTimer;
    clock->start();
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, timer, [=]() {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal != before.data() && modal->isVisible()) {
            // The timer is stopped and the clock deleted before the action runs: the action may
            // start an event loop of its own, where another tick would use the deleted clock.
            timer->stop();
            timer->deleteLater();
            delete clock;
            action(modal);
        } else if (clock->elapsed() > timeoutMs) {
            // After the timeout the action is dropped and only a warning is logged; the test
            // itself does not fail here.
            timer->stop();
            timer->deleteLater();
            delete clock;
            qWarning("whenModalShows: no modal dialog appeared");
        }
    });
    timer->start();
}

ModalDriver::ModalDriver() : timer_(new QTimer) {
    timer_->setInterval(5);
    QObject::connect(timer_, &QTimer::timeout, timer_, [this] { poll(); });
    timer_->start();
}

ModalDriver::~ModalDriver() {
    // The timer has no parent, so it is deleted here; that also ends the ticks that would call
    // poll() on a destroyed driver.
    delete timer_;
}

ModalDriver& ModalDriver::then(Action action) {
    actions_.enqueue(std::move(action));
    return *this;
}

void ModalDriver::poll() {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || !modal->isVisible())
        return;
    // The timer keeps ticking while a dialog stays open, so one already handled is skipped. The
    // guarded pointers turn null when a widget dies, so a new dialog at the same address is not
    // mistaken for the old one.
    for (const QPointer<QWidget>& seen : handled_)
        if (seen.data() == modal)
            return;
    // Marked before the action runs, since the action may open a second dialog: poll() is then
    // entered again, and that dialog takes the next action in the queue.
    handled_.append(modal);
    seenTitles.append(modal->windowTitle());
    seenClasses.append(QString::fromLatin1(modal->metaObject()->className()));
    auto* dialog = qobject_cast<QDialog*>(modal);
    // A modal with no action left, or one that is not a QDialog, is counted and closed so that the
    // blocked test can go on. Its queued actions stay for later dialogs.
    if (actions_.isEmpty() || dialog == nullptr) {
        ++unexpected;
        if (dialog)
            dialog->reject();
        else
            modal->close();
        return;
    }
    const Action action = actions_.dequeue();
    // The action may close and destroy the dialog, so it is reached afterwards only through this
    // guard.
    QPointer<QDialog> guard(dialog);
    action(dialog);
    // A check that failed inside the action returned early: close the dialog
    // so that the test reports the failure instead of hanging.
    if (QTest::currentTestFailed() && guard && guard->isVisible())
        guard->reject();
}

LogCapture::LogCapture() : stream_(std::tmpfile()) {
    setActivityLogMirror(stream_);
}

LogCapture::~LogCapture() {
    // The mirror is detached before the stream is closed, or later log lines would be written to a
    // closed file.
    setActivityLogMirror(nullptr);
    if (stream_)
        std::fclose(stream_);
}

QStringList LogCapture::lines() const {
    QStringList result;
    if (stream_ == nullptr)
        return result;
    std::fflush(stream_);
    // The position after the last write is taken as the length to read, which holds only while the
    // stream stands at its end.
    const long end = std::ftell(stream_);
    QByteArray bytes(static_cast<qsizetype>(end), '\0');
    std::rewind(stream_);
    const std::size_t got = std::fread(bytes.data(), 1, static_cast<std::size_t>(end), stream_);
    bytes.truncate(static_cast<qsizetype>(got));
    // Returns to the end so that new log lines follow the old ones and the next call measures the
    // full length again. C also requires a repositioning between reading and writing the same
    // stream.
    std::fseek(stream_, 0, SEEK_END);
    for (const QByteArray& line : bytes.split('\n')) {
        if (line.isEmpty())
            continue;
        result.append(QString::fromUtf8(line.mid(10))); // after "HH:MM:SS  "
    }
    return result;
}

QStringList LogCapture::linesStartingWith(const QString& prefix) const {
    QStringList result;
    for (const QString& line : lines())
        if (line.startsWith(prefix))
            result.append(line);
    return result;
}

QList<int> LogCapture::counts() const {
    const QString suffix = QStringLiteral(" entries loaded into message list.");
    QList<int> result;
    for (const QString& line : lines())
        if (line.endsWith(suffix))
            result.append(line.chopped(suffix.size()).toInt());
    return result;
}

namespace {
// Kept outside the class because the clock source is a free function with no object to ask. All
// FixedClock objects therefore share this one time, which stands still until another is
// constructed.
std::chrono::system_clock::time_point fixedNow;
std::chrono::system_clock::time_point fixedClockSource() {
    return fixedNow;
}
} // namespace

FixedClock::FixedClock(int year, int month, int day, int hour, int minute) {
    // The time is set before the source is installed, so the source never hands out an earlier
    // value.
    fixedNow = timePointFromSerial(serialFromDateTime(year, month, day, hour, minute, 0));
    setClockSourceForTesting(&fixedClockSource);
}

FixedClock::~FixedClock() {
    setClockSourceForTesting(nullptr);
}

} // namespace corvane::testing
