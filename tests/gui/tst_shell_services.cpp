// The desktop services: file-chooser filters and suffixes, the real message
// box and save chooser driven offscreen, and the document opener's browser
// fallback.

#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include "gui_test_support.h"

#include "gui/shell/command_line.h"
#include "gui/shell/document_opener.h"
#include "gui/shell/open_or_explain.h"
#include "gui/shell/save_file_filters.h"
#include "gui/shell/ui_services.h"

using namespace corvane;
using namespace corvane::gui;

namespace {

// Runs action on the next modal dialog once it is up.
void whenModal(std::function<void(QWidget*)> action) {
    // The timer can fire only once an event loop runs, which is the one the modal dialog starts.
    // So this must be called before the call that blocks, and the action must close the dialog or
    // that call never returns. The action is copied into the timer because this function has long
    // returned by then; what a test's lambda holds by reference stays alive, since the test is
    // still waiting in the blocking call.
    QTimer::singleShot(0, qApp, [action] {
        QTRY_VERIFY(QApplication::activeModalWidget() != nullptr);
        action(QApplication::activeModalWidget());
    });
}

} // namespace

// Runs the desktop services from small text helpers up to whole dialogs and child programs. The
// pure functions are checked from data tables; the dialogs are real ones, answered through
// whenModal while the test waits in the call that shows them. DocumentOpener gets callbacks in
// place of the desktop, so its order of attempts can be counted, whereas other tests run shell
// scripts or the built program itself. Tests that change environment variables put them back
// before their checks.
class ShellTest : public QObject {
    Q_OBJECT

  private slots:
    void filterTexts_data() {
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("suffix");
        QTest::newRow("csv") << "CSV (*.CSV)"
                             << "*.csv"
                             << "CSV (*.CSV) (*.csv)"
                             << "csv";
        QTest::newRow("pdf") << "PDF (*.PDF)"
                             << "*.pdf"
                             << "PDF (*.PDF) (*.pdf)"
                             << "pdf";
        // "*.*" would hide names without a full stop here.
        QTest::newRow("all") << "All files (*.*)"
                             << "*.*"
                             << "All files (*.*) (*)"
                             << "";
        // Several patterns go into the text as they stand, but no single one can supply the
        // suffix, so it stays empty.
        QTest::newRow("several") << "Logs"
                                 << "*.csv *.txt"
                                 << "Logs (*.csv *.txt)"
                                 << "";
    }

    void filterTexts() {
        QFETCH(QString, description);
        QFETCH(QString, pattern);
        QFETCH(QString, text);
        QFETCH(QString, suffix);
        QCOMPARE(nameFilterText({description, pattern}), text);
        // The suffix comes from the raw pattern, not from the filter text: "*.csv" gives "csv",
        // while "*.*" gives nothing to add.
        QCOMPARE(defaultSuffixOf(pattern), suffix);
    }

    void defaultSuffix_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("result");
        QTest::newRow("bare name") << "/tmp/log"
                                   << "/tmp/log.csv";
        QTest::newRow("has extension") << "/tmp/log.txt"
                                       << "/tmp/log.txt";
        // Only the last part of the path decides: the full stop in "v1.2" belongs to a folder, so
        // "log" still counts as a bare name.
        QTest::newRow("dot in folder only") << "/tmp/v1.2/log"
                                            << "/tmp/v1.2/log.csv";
        // An empty path stays empty; adding the suffix would turn it into a file named ".csv".
        QTest::newRow("empty") << ""
                               << "";
    }

    void defaultSuffix() {
        QFETCH(QString, path);
        QFETCH(QString, result);
        QCOMPARE(withDefaultSuffix(path, QStringLiteral("csv")), result);
        // Without a suffix to add, each path of the table comes back unchanged, the bare name
        // included.
        QCOMPARE(withDefaultSuffix(path, QString()), path);
    }

    void messageBoxShowsCaptionTextIconAndDetails() {
        QString title, text, informative;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        // Set up before showMessage, which returns only after the click below. The values are
        // copied out here because the box is no longer at hand once the call is over.
        whenModal([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            QVERIFY(box != nullptr);
            title = box->windowTitle();
            text = box->text();
            informative = box->informativeText();
            icon = box->icon();
            // The call below names no buttons, so the box must offer OK alone.
            QCOMPARE(box->buttons().size(), 1);
            QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
        });
        const auto answer = UiServices::instance().showMessage(
            nullptr, QMessageBox::Critical, QStringLiteral("File creation error"),
            QStringLiteral("Unable to create file: /x/y.csv"),
            QStringLiteral("No such file or directory"));
        QCOMPARE(answer, QMessageBox::Ok);
        QCOMPARE(title, QStringLiteral("File creation error"));
        QCOMPARE(text, QStringLiteral("Unable to create file: /x/y.csv"));
        QCOMPARE(informative, QStringLiteral("No such file or directory"));
        QCOMPARE(icon, QMessageBox::Critical);
    }

    void saveChooserAddsTheSuffixAndNeverAsksToOverwrite_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("chosen");
        QTest::newRow("new name gets .csv") << "report"
                                            << "report.csv";
        QTest::newRow("existing file, no prompt") << "old.csv"
                                                  << "old.csv";
        QTest::newRow("own extension kept") << "report.txt"
                                            << "report.txt";
    }

    void saveChooserAddsTheSuffixAndNeverAsksToOverwrite() {
        QFETCH(QString, typed);
        QFETCH(QString, chosen);
        QTemporaryDir dir;
        // The file has to exist for the "old.csv" row to mean anything. A chooser that asked
        // before overwriting would open a second box here, which nothing in this test would
        // answer.
        QFile old(dir.filePath(QStringLiteral("old.csv")));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.close();

        QString title;
        QStringList filters;
        whenModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            QVERIFY(dialog != nullptr);
            title = dialog->windowTitle();
            filters = dialog->nameFilters();
            // This is the object name of the name field inside Qt's own file dialog; a native
            // dialog of the platform would have no such child.
            dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(typed);
            // accept() is protected in QFileDialog but public in QDialog, hence the cast. The call
            // is virtual, so the file dialog's version still runs.
            static_cast<QDialog*>(dialog)->accept(); // QFileDialog's own accept checks the name
        });
        // The suggested path also sets the starting folder, so a bare "report" typed above ends up
        // as "report.csv" inside the temporary folder.
        const std::optional<QString> result = UiServices::instance().chooseSaveFile(
            nullptr, QStringLiteral("CSV file"),
            {{QStringLiteral("CSV (*.CSV)"), QStringLiteral("*.csv")},
             {QStringLiteral("All files (*.*)"), QStringLiteral("*.*")}},
            dir.filePath(QStringLiteral("start.csv")));
        QVERIFY(result.has_value());
        QCOMPARE(*result, dir.filePath(chosen));
        QCOMPARE(title, QStringLiteral("CSV file"));
        QCOMPARE(filters, (QStringList{QStringLiteral("CSV (*.CSV) (*.csv)"),
                                       QStringLiteral("All files (*.*) (*)")}));
    }

    void cancelledChoosersGiveNothing() {
        whenModal([](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); });
        QVERIFY(!UiServices::instance().chooseSaveFile(
            nullptr, QStringLiteral("PDF file for ICS-309"), {}, QString()));
        QString title;
        // Set up only after the first chooser has returned; two waiting actions could otherwise
        // both land on the same dialog.
        whenModal([&](QWidget* modal) {
            title = modal->windowTitle();
            qobject_cast<QDialog*>(modal)->reject();
        });
        QVERIFY(!UiServices::instance().chooseFolder(nullptr, QString()));
        QCOMPARE(title, QStringLiteral("Select a directory"));
    }

    // Every document tries the desktop first: a viewer installed during the
    // run is used at once, not the browser found for an earlier document.
    void openerTriesTheDesktopForEveryDocument() {
        QStringList desktopOpens, started;
        int lookups = 0;
        // One answer for each expected document, taken in order: the desktop refuses the first and
        // accepts the second. A further desktop attempt would take from an empty queue, which
        // QQueue doesn't allow.
        QQueue<bool> desktopAnswers{{false, true}};
        DocumentOpener opener(
            DocumentOpener::Platform{[&](const QString& path) {
                                         desktopOpens << path;
                                         return desktopAnswers.dequeue();
                                     },
                                     [&] {
                                         ++lookups;
                                         return QStringLiteral("/usr/bin/browser");
                                     },
                                     [&](const QString& program, const QString& path) {
                                         // Program and path arrive as separate arguments, so the
                                         // space in "a b.csv" needs no quoting; they are joined
                                         // here just for the record.
                                         started << program + QLatin1Char(' ') + path;
                                         return true;
                                     }});
        QVERIFY(opener.open(QStringLiteral("/tmp/a b.csv")));
        QVERIFY(opener.open(QStringLiteral("/tmp/second.pdf")));
        QCOMPARE(desktopOpens,
                 (QStringList{QStringLiteral("/tmp/a b.csv"), QStringLiteral("/tmp/second.pdf")}));
        // The first document fails on the desktop, which leads to one lookup and one browser
        // start. The second succeeds on the desktop and must cause neither, although a browser is
        // already known.
        QCOMPARE(lookups, 1);
        QCOMPARE(started, QStringList{QStringLiteral("/usr/bin/browser /tmp/a b.csv")});
    }

    // A program that ends with an error at once has opened nothing.
    void startWatchedReadsTheExitStatus_data() {
        QTest::addColumn<QString>("script");
        QTest::addColumn<bool>("opened");
        QTest::newRow("ends well") << "exit 0" << true;
        QTest::newRow("no handler (xdg-open 3)") << "exit 3" << false;
        QTest::newRow("no browser found") << "echo no browser >&2; exit 1" << false;
        // The script outlasts the watch, and a program that hasn't ended by then counts as opened.
        QTest::newRow("still running: the viewer is up") << "sleep 3" << true;
        // $$ is the shell's own process id, so the script ends by a signal instead of an exit
        // status; that must count as a failure too.
        QTest::newRow("killed") << "kill -9 $$" << false;
    }

    void startWatchedReadsTheExitStatus() {
        QFETCH(QString, script);
        QFETCH(bool, opened);
        QCOMPARE(startWatched(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script}, 800),
                 opened);
        // A program that can't be started at all gives false as well, here with the default
        // waiting time.
        QVERIFY(!startWatched(QStringLiteral("/nonexistent/viewer"), {}));
    }

    // The whole way of a report's "Open after" on a desktop whose opener finds
    // no handler and which has no browser: the user is told and offered the folder.
    void failingOpenerGivesTheOpenFolderQuestion() {
        QTemporaryDir bin;
        // Writes an executable script into the folder that will be the whole PATH. The scripts can
        // use only what the shell has built in, such as echo and exit, and they name /bin/sh by
        // its full path, because no other tool can be found by name then.
        auto tool = [&](const char* name, const QByteArray& body) {
            QFile file(bin.filePath(QString::fromLatin1(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("#!/bin/sh\n" + body + "\n");
            file.close();
            file.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        };
        tool("xdg-open", "exit 4");
        tool("xdg-mime", "echo text/csv");
        // The shell sees 'Couldn'\''t find: the quoted text is closed, an escaped apostrophe is
        // added, and the quotes open again.
        tool("sensible-browser", "echo 'Couldn'\\''t find a suitable web browser!' >&2; exit 1");
        // qgetenv gives a null array for a variable that isn't set, which is how the restoring
        // code below tells it from an empty one.
        const QByteArray savedPath = qgetenv("PATH"), savedBrowser = qgetenv("BROWSER");
        qputenv("PATH", bin.path().toUtf8());
        // A browser named in BROWSER would be a way to succeed, and the test needs every way to
        // fail.
        qunsetenv("BROWSER");

        // The desktop's own opening, with the questions recorded.
        struct Services : testing::FakeUiServices {
            // Skips the fake's own version and runs the real opening, while messages still go to
            // the fake and are answered from its queue.
            bool openDocument(const QString& path) override {
                return UiServices::openDocument(path);
            }
        } ui;
        ui.messageAnswers.enqueue(QMessageBox::Ok);
        const bool opened = openDocumentOrExplain(nullptr, bin.filePath(QStringLiteral("log.csv")),
                                                  QStringLiteral("Open failure"),
                                                  QStringLiteral("No program opened it."));
        // Put back before the first check: a failing QVERIFY leaves the function at once, and
        // later tests would inherit the cut-down PATH.
        qputenv("PATH", savedPath);
        if (!savedBrowser.isNull())
            qputenv("BROWSER", savedBrowser);
        QVERIFY(!opened);
        QCOMPARE(ui.messages.size(), 1);
        QCOMPARE(ui.messages[0].caption, QStringLiteral("Open failure"));
        QVERIFY(ui.messages[0].buttons.contains(QStringLiteral("Open folder")));
    }

    void commandLine_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("home");
        QTest::addColumn<bool>("error");
        QTest::newRow("none") << QStringList{} << "" << false;
        QTest::newRow("--home DIR") << QStringList{"--home", "/tmp/drill"} << "/tmp/drill" << false;
        QTest::newRow("--home=DIR") << QStringList{"--home=/tmp/drill"} << "/tmp/drill" << false;
        QTest::newRow("--home alone") << QStringList{"--home"} << "" << true;
        QTest::newRow("--home= empty") << QStringList{"--home="} << "" << true;
        // "--homer" begins like "--home" but must be refused, not taken as a shortened or misspelt
        // form of it.
        QTest::newRow("unknown") << QStringList{"--homer"} << "" << true;
    }

    void commandLine() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, home);
        QFETCH(bool, error);
        // The parser expects the program's name first, as in argv, so the table lists only what
        // follows it.
        arguments.prepend(QStringLiteral("corvane"));
        const GuiCommandLine line = parseGuiCommandLine(arguments);
        QCOMPARE(line.home, home);
        // The table says whether there is an error, not its wording; a good command line must
        // leave the error text empty.
        QCOMPARE(!line.error.isEmpty(), error);
    }

    // `corvane --home DIR` writes its settings, log and lock there, not beside
    // the program.
    void homeIsHonoured() {
        const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/corvane");
        if (!QFileInfo(program).isExecutable())
            QSKIP("the corvane program is not built beside the tests");
        QTemporaryDir home;
        QProcess run;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // An inherited CORVANE_HOME could name another folder; without it, --home alone decides
        // where the lock appears.
        environment.remove(QStringLiteral("CORVANE_HOME"));
        run.setProcessEnvironment(environment);
        run.start(program, {QStringLiteral("--home"), home.path()});
        QVERIFY(run.waitForStarted());
        // The first-run question is up once the lock is taken; then end it.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(home.filePath(QStringLiteral("corvane.lock"))),
                                 10000);
        // Asks the program to end, which on Unix is SIGTERM. If it is still there after ten
        // seconds it is killed, so that no child is left using the temporary folder when that is
        // removed.
        run.terminate();
        if (!run.waitForFinished(10000))
            run.kill();
        QVERIFY(QFileInfo(home.path()).isDir());
    }

    void openerWithoutABrowserFailsAndTriesAgainLater() {
        int desktopOpens = 0, lookups = 0;
        // The desktop fails on the first call and works on the second. The start callback would
        // report success for anything, so the first open can fail only if an empty program name is
        // refused before or without relying on it.
        DocumentOpener opener(
            DocumentOpener::Platform{[&](const QString&) { return ++desktopOpens == 2; },
                                     [&] {
                                         ++lookups;
                                         return QString();
                                     },
                                     [&](const QString&, const QString&) { return true; }});
        QVERIFY(!opener.open(QStringLiteral("/tmp/x.csv")));
        QVERIFY(opener.viewerProgram().isEmpty());
        QVERIFY(opener.open(QStringLiteral("/tmp/x.csv")));
        QCOMPARE(desktopOpens, 2);
        // The count stays at one because the second open succeeds on the desktop and needs no
        // browser.
        QCOMPARE(lookups, 1);
    }

    void desktopEntryProgram_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("program");
        // Only the program is wanted: the placeholder %u, which stands for the address to open, is
        // dropped with the other arguments.
        QTest::newRow("plain") << "[Desktop Entry]\nName=Web\nExec=firefox-esr %u\n"
                               << "firefox-esr";
        // The quotes hold a path with a space together, and they are not part of the result;
        // cutting at the first space would give "/opt/My".
        QTest::newRow("quoted") << "[Desktop Entry]\nExec=\"/opt/My Browser/run\" --new %U\n"
                                << "/opt/My Browser/run";
        // Three traps in one entry: an Exec in another group that comes first, a TryExec key that
        // merely ends in the same word, and spaces around the equals sign.
        QTest::newRow("action group ignored")
            << "[Desktop Action new]\nExec=wrong\n[Desktop Entry]\nTryExec=x\nExec = right\n"
            << "right";
        QTest::newRow("none") << "[Desktop Entry]\nName=Nothing\n"
                              << "";
    }

    void desktopEntryProgram() {
        QFETCH(QString, entry);
        QFETCH(QString, program);
        QCOMPARE(programOfDesktopEntry(entry), program);
    }

    void browserVariableComesFirst() {
        QTemporaryDir dir;
        const QString browser = dir.filePath(QStringLiteral("my-browser"));
        QFile file(browser);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n");
        file.close();
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        const QByteArray saved = qgetenv("BROWSER");
        // BROWSER may list several programs separated by colons. The first one here doesn't exist,
        // so the search has to pass over it and take the second.
        qputenv("BROWSER",
                dir.filePath(QStringLiteral("missing")).toUtf8() + ':' + browser.toUtf8());
        const QString found = findWebBrowser();
        // Restored before the comparison, which leaves the function when it fails. A variable that
        // was not set is removed again, since setting it to an empty value would not be the same.
        if (saved.isNull())
            qunsetenv("BROWSER");
        else
            qputenv("BROWSER", saved);
        QCOMPARE(found, browser);
    }
};

QTEST_MAIN(ShellTest)
#include "tst_shell_services.moc"
