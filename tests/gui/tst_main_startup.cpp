// Start-up and the two ways a run ends: which dialogs show, what is written
// to the settings file and the activity log on each road.

#include <QCheckBox>

#include <cstdint>
#include <optional>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "core/log/activity_log.h"
#include "gui/main/main_dialog.h"
#include "gui/main/message_list_model.h"
#include "gui_test_support.h"
#include "version.h"

using namespace corvane;
using namespace corvane::gui;
using namespace corvane::testing;

namespace {

// Goes through the button and not accept(), so whatever the dialog does on OK is done as for a
// user.
void clickOk(QDialog* dialog) {
    child<QPushButton>(dialog, "okButton")->click();
}

} // namespace

class MainStartupTest : public QObject {
    Q_OBJECT
  private slots:
    // Runs after each test and each data row, even when a check has ended the test early, so a log
    // left open in one folder is not carried into the next.
    void cleanup() { closeActivityLog(); }

    void firstRunOkSavesAtOnceAndSkipsCallSignDialog();
    void firstRunCancelWritesNothing_data();
    void firstRunCancelWritesNothing();
    void firstRunDefaultsThenCallSignDialogCancelled();
    void emptyCallSignAsksOnlyForIt();
    void startupLogsAndFillsInOrder();
    void exitSavesCallSignFiltersAndWidths();
    void enterInCallSignEditAppliesIt();
    void closingSavesNothing_data();
    void closingSavesNothing();
    void unwritableSettingsAreReported();
    void aboutItemInContextMenu();
    void helpAndVersionNeedNoDisplay_data();
    void helpAndVersionNeedNoDisplay();
};

// With no settings file the folder dialog is shown. It also asks for the call sign, so once that
// is filled in the second dialog is not needed.
void MainStartupTest::firstRunOkSavesAtOnceAndSkipsCallSignDialog() {
    TempProgramFolder folder(TempProgramFolder::WithoutConfig);
    FakeUiServices ui;
    ProgramSettings settings = folder.freshSettings();
    CMainDialog dialog(settings);
    ModalDriver driver;
    // Starts as true, so the check below also fails if the step never ran.
    bool configExistedWhenAsked = true;
    driver.then([&](QDialog* d) {
        configExistedWhenAsked = folder.configExists();
        child<QLineEdit>(d, "callSignEdit")->setText(QStringLiteral("n0call"));
        child<QLineEdit>(d, "installFolderEdit")->setText(folder.installFolder());
        clickOk(d);
    });

    QVERIFY(dialog.initialise());
    // One name in the list: the folder dialog came and no call sign dialog followed it.
    QCOMPARE(driver.seenClasses, QStringList{QStringLiteral("corvane::gui::CInstallFolderDialog")});
    QCOMPARE(driver.unexpected, 0);
    QVERIFY(!configExistedWhenAsked);
    QVERIFY(!dialog.isVisible()); // the first-run dialog comes before the window

    // Saved at once, before anything else of the run.
    const std::optional<ProgramSettings> saved = folder.readConfig();
    // Guards the lines below, which read through the optional.
    QVERIFY(saved);
    // Typed as "n0call": the call sign is stored in capitals.
    QCOMPARE(saved->callSign, std::string("N0CALL"));
    QCOMPARE(saved->installFolder, folder.installFolder().toStdString());
    // A folder in the history ends with a line feed, so a history of one folder is its path and
    // "\n".
    QCOMPARE(saved->installFolderHistory,
             std::optional<std::string>(folder.installFolder().toStdString() + "\n"));
    // The folder just entered is used in the same run: its store is already read when initialise()
    // returns.
    QCOMPARE(dialog.model()->rowCount(), 4);
}

void MainStartupTest::firstRunCancelWritesNothing_data() {
    QTest::addColumn<bool>("escape");
    QTest::newRow("Cancel button") << false;
    QTest::newRow("Escape key") << true;
}

// Both ways of leaving the first-run dialog must end the run without a trace in the program
// folder.
void MainStartupTest::firstRunCancelWritesNothing() {
    QFETCH(bool, escape);
    TempProgramFolder folder(TempProgramFolder::WithoutConfig);
    FakeUiServices ui;
    ProgramSettings settings = folder.freshSettings();
    CMainDialog dialog(settings);
    ModalDriver driver;
    driver.then([&](QDialog* d) {
        QCOMPARE(d->windowTitle(), QStringLiteral("RMS Express folder"));
        // A call sign is typed before cancelling, so that the check of the settings below has
        // something to catch.
        child<QLineEdit>(d, "callSignEdit")->setText(QStringLiteral("W1AW"));
        if (escape)
            QTest::keyClick(d, Qt::Key_Escape);
        else
            child<QPushButton>(d, "cancelButton")->click();
    });

    // False means that the run ends here. Cancelling the call sign dialog alone gives true, as the
    // next test shows.
    QVERIFY(!dialog.initialise());
    QCOMPARE(driver.unexpected, 0);
    QCOMPARE(dialog.result(), 0);
    QVERIFY(!folder.configExists());
    QVERIFY(!QFileInfo::exists(folder.path() + QStringLiteral("Data")));
    // The log begins after the folder dialog has been accepted, so a cancelled first run does not
    // even create the file.
    QVERIFY(!folder.logExists());
    QVERIFY(settings.callSign.empty()); // nothing stored
    QVERIFY(ui.messages.isEmpty());
}

// OK on the proposals leaves the call sign empty, so the second dialog follows. Cancelling that
// one is allowed: the run goes on without a call sign.
void MainStartupTest::firstRunDefaultsThenCallSignDialogCancelled() {
    TempProgramFolder folder(TempProgramFolder::WithoutConfig);
    FakeUiServices ui;
    ProgramSettings settings = folder.freshSettings();
    CMainDialog dialog(settings);
    ModalDriver driver;
    QString proposedCallSign, proposedFolder;
    driver.then([&](QDialog* d) {
        proposedCallSign = child<QLineEdit>(d, "callSignEdit")->text();
        proposedFolder = child<QLineEdit>(d, "installFolderEdit")->text();
        clickOk(d);
    });
    // The second step, for the call sign dialog. Steps are used up in the order they were queued.
    driver.then([&](QDialog* d) { child<QPushButton>(d, "cancelButton")->click(); });

    QVERIFY(dialog.initialise());
    QCOMPARE(driver.seenTitles, (QStringList{QStringLiteral("RMS Express folder"),
                                             QStringLiteral("Enter your station call sign")}));
    QCOMPARE(proposedCallSign, QString());
    QCOMPARE(proposedFolder, QString::fromStdString(defaultInstallFolder()));
    const std::optional<ProgramSettings> saved = folder.readConfig();
    QVERIFY(saved);
    // The folder was saved on the first OK, so cancelling the second dialog does not take it back.
    QCOMPARE(saved->installFolder, defaultInstallFolder());
    QCOMPARE(saved->installFolderHistory,
             std::optional<std::string>(defaultInstallFolder() + "\n"));
    closeActivityLog();
    // QStringList::contains compares whole entries, so this line matches only if nothing follows
    // the equals sign.
    QVERIFY(folder.logMessages().contains(QStringLiteral("Call sign = ")));
}

// A settings file that lacks nothing but the call sign brings up the short dialog, not the folder
// one.
void MainStartupTest::emptyCallSignAsksOnlyForIt() {
    TempProgramFolder folder;
    ProgramSettings initial = folder.settings();
    initial.callSign.clear();
    // Must be on disk before initialise(), which decides from the settings which dialog to show.
    folder.writeConfig(initial);
    FakeUiServices ui;
    ProgramSettings settings = folder.freshSettings();
    CMainDialog dialog(settings);
    ModalDriver driver;
    driver.then([&](QDialog* d) {
        QCOMPARE(child<QLineEdit>(d, "callSignEdit")->text(), QString());
        QCOMPARE(shownText(d->findChild<QLabel*>()->text()), QStringLiteral("Station call sign:"));
        // 15 characters, one more than a call sign may have: the final x is cut off.
        child<QLineEdit>(d, "callSignEdit")->setText(QStringLiteral("w1aw/portable-x"));
        clickOk(d);
    });

    QVERIFY(dialog.initialise());
    QCOMPARE(driver.seenTitles, QStringList{QStringLiteral("Enter your station call sign")});
    // The new call sign is in force for this run at once, both here and in the window's own field.
    // The file gets it on Exit.
    QCOMPARE(settings.callSign, std::string("W1AW/PORTABLE-")); // 14 characters, capitals
    QCOMPARE(child<QLineEdit>(&dialog, "callSignEdit")->text(), QStringLiteral("W1AW/PORTABLE-"));
    // Not saved by that dialog.
    QCOMPARE(folder.readConfig()->callSign, std::string());
}

// With a full settings file no dialog comes up. The log must hold exactly these four lines in this
// order: start, call sign, store, number of entries.
void MainStartupTest::startupLogsAndFillsInOrder() {
    TempProgramFolder folder;
    FakeUiServices ui;
    ProgramSettings settings = folder.freshSettings();
    CMainDialog dialog(settings);
    ModalDriver driver;
    QVERIFY(dialog.initialise());
    QCOMPARE(driver.unexpected, 0);
    // Read while the window runs: each line reaches the file as it is logged,
    // so that a crash or a kill loses none of them.
    QCOMPARE(folder.logMessages(),
             (QStringList{
                 QStringLiteral("Program started.  Version = %1").arg(QLatin1String(kVersionText)),
                 QStringLiteral("Call sign = N0CALL"),
                 QStringLiteral("Read the RMS Express message store ") + folder.installFolder() +
                     QStringLiteral("/N0CALL/Data/Registry.txt"),
                 QStringLiteral("4 entries loaded into message list.")}));
    // The last line is closed by CR LF too, so the file is complete after each entry and not just
    // at the end.
    QVERIFY(folder.logText().endsWith("\r\n"));
    closeActivityLog();
    // The widths of the settings (scaled to the font), both limits off.
    const std::array<int32_t, 5> widths{43, 107, 135, 135, 400};
    QVERIFY(dialog.columnScale() >= 1.0);
    // Stored widths are multiplied by the font's scale and rounded. At a scale of 1.5, for
    // example, 43 becomes 65 pixels and 107 becomes 161.
    for (int i = 0; i < 5; ++i)
        QCOMPARE(dialog.listView()->columnWidth(i),
                 qRound(widths[static_cast<std::size_t>(i)] * dialog.columnScale()));
    QVERIFY(!child<QLineEdit>(&dialog, "startLimitEdit")->isEnabled());
    QVERIFY(!child<QPushButton>(&dialog, "setEndDateButton")->isEnabled());
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Corvane"));
    QVERIFY(!dialog.windowIcon().isNull());
}

// Changes one thing of each kind, a folder tick, the call sign and a column width, and expects
// Exit to save all three.
void MainStartupTest::exitSavesCallSignFiltersAndWidths() {
    TempProgramFolder folder;
    FakeUiServices ui;
    ProgramSettings settings = folder.freshSettings();
    CMainDialog dialog(settings);
    ModalDriver driver;
    QVERIFY(dialog.initialise());
    dialog.show();

    child<QCheckBox>(&dialog, "draftsCheck")->click();
    // 17 characters, of which the first 14 are kept. Set Callsign is not pressed: Exit takes the
    // text as it stands in the field.
    child<QLineEdit>(&dialog, "callSignEdit")->setText(QStringLiteral("k1abc-12345678901"));
    // The width is given in pixels, so the 321 expected in the file is multiplied by the scale
    // first. Without that the check would hold at a scale of 1 alone.
    dialog.listView()->setColumnWidth(4, qRound(321 * dialog.columnScale()));
    child<QPushButton>(&dialog, "exitButton")->click();

    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    const std::optional<ProgramSettings> saved = folder.readConfig();
    QVERIFY(saved);
    QCOMPARE(saved->callSign, std::string("K1ABC-12345678"));
    // The four folders ticked at the start make 15, and Drafts adds 32, which gives 47.
    QCOMPARE(saved->folderMask, 15u | 32u);
    // The column moved keeps its new width; the others come back exactly.
    QCOMPARE(saved->columnWidths, (std::array<int32_t, 5>{43, 107, 135, 135, 321}));
    QCOMPARE(folder.logMessages().last(), QStringLiteral("Program stopping"));
    // A message here would mean that the settings could not be written.
    QVERIFY(ui.messages.isEmpty());
}

// Typed letters turn into capitals at once, and Enter applies the call sign without closing the
// window.
void MainStartupTest::enterInCallSignEditAppliesIt() {
    TempProgramFolder folder;
    FakeUiServices ui;
    ProgramSettings settings = folder.freshSettings();
    CMainDialog dialog(settings);
    ModalDriver driver;
    QVERIFY(dialog.initialise());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    auto* edit = child<QLineEdit>(&dialog, "callSignEdit");
    edit->clear();
    edit->setFocus();
    QTest::keyClicks(edit, QStringLiteral("ve3xyz"));
    QCOMPARE(edit->text(), QStringLiteral("VE3XYZ")); // capitals as typed
    // Enter means Set Callsign: the window stays, nothing is saved yet (it
    // used to end the program and save the call sign not yet applied).
    folder.writeStore(TempProgramFolder::defaultMessages(), QStringLiteral("VE3XYZ"));
    // The store was rewritten for VE3XYZ before this key, because applying a call sign reads that
    // station's messages straight away.
    QTest::keyClick(edit, Qt::Key_Return);

    QVERIFY(dialog.isVisible());
    QCOMPARE(settings.callSign, std::string("VE3XYZ"));
    // In force but not yet saved: the file keeps the old call sign until Exit.
    QCOMPARE(folder.readConfig()->callSign, std::string("N0CALL"));
    // Shows that the store was read again for the new call sign, and not just that the setting
    // changed.
    QCOMPARE(dialog.storeOutcome().callSign, QStringLiteral("VE3XYZ"));
    QVERIFY(dialog.model()->rowCount() > 0);
}

void MainStartupTest::closingSavesNothing_data() {
    QTest::addColumn<int>("road");
    QTest::newRow("close box") << 0;
    QTest::newRow("Escape") << 1;
}

// Changes the same kinds of things as the Exit test, then leaves by the close box or Escape. Both
// must discard them.
void MainStartupTest::closingSavesNothing() {
    QFETCH(int, road);
    TempProgramFolder folder;
    // The raw bytes are kept, so that even a rewrite with equal values but another layout would be
    // noticed.
    const QByteArray configBefore = [&] {
        QFile file(folder.configPath());
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }();
    FakeUiServices ui;
    ProgramSettings settings = folder.freshSettings();
    CMainDialog dialog(settings);
    ModalDriver driver;
    QVERIFY(dialog.initialise());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    // Takes the Inbox away. Its one message, Net check-in, leaves the list, which falls from 4
    // rows to 3.
    child<QCheckBox>(&dialog, "inboxCheck")->click();
    child<QLineEdit>(&dialog, "callSignEdit")->setText(QStringLiteral("K9ZZZ"));
    dialog.listView()->setColumnWidth(0, 99);
    if (road == 0)
        dialog.close();
    else
        QTest::keyClick(&dialog, Qt::Key_Escape);

    // The result tells the two ends apart: Accepted after Exit, Rejected after the close box or
    // Escape.
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QFile file(folder.configPath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), configBefore);
    closeActivityLog(); // as the program does when it ends
    const QStringList log = folder.logMessages();
    QVERIFY(!log.contains(QStringLiteral("Program stopping")));
    // This line comes from the Inbox click above. As it is still the last one, closing added
    // nothing to the log.
    QCOMPARE(log.last(), QStringLiteral("3 entries loaded into message list."));
}

// A failed save is reported once and does not keep the user from leaving.
void MainStartupTest::unwritableSettingsAreReported() {
    TempProgramFolder folder;
    FakeUiServices ui;
    ProgramSettings settings = folder.freshSettings();
    CMainDialog dialog(settings);
    ModalDriver driver;
    QVERIFY(dialog.initialise());
    // A folder where the file must go: the rename over it fails.
    QVERIFY(QFile::remove(folder.configPath()));
    // A file cannot be renamed over a folder, and the entry inside keeps the folder from being
    // removed as an empty one. This also fails for a user with full rights, where a read-only file
    // might not.
    QVERIFY(QDir().mkpath(folder.configPath() + QStringLiteral("/blocker")));

    child<QPushButton>(&dialog, "exitButton")->click();

    QCOMPARE(ui.messages.size(), 1);
    QCOMPARE(ui.messages[0].icon, QMessageBox::Warning);
    QCOMPARE(ui.messages[0].caption, QStringLiteral("Settings not saved"));
    QVERIFY(ui.messages[0].text.startsWith(QStringLiteral("Unable to save the settings: ")));
    QVERIFY(ui.messages[0].text.contains(QStringLiteral("Config.ini")));
    // The window closes as accepted all the same, so settings that cannot be saved do not trap the
    // user in it.
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
}

void MainStartupTest::aboutItemInContextMenu() {
    TempProgramFolder folder;
    FakeUiServices ui;
    ProgramSettings settings = folder.freshSettings();
    CMainDialog dialog(settings);
    ModalDriver driver;
    QVERIFY(dialog.initialise());
    // Under this policy Qt builds the context menu from the widget's own actions, so the list
    // below is the whole menu.
    QCOMPARE(dialog.contextMenuPolicy(), Qt::ActionsContextMenu);
    const QList<QAction*> actions = dialog.actions();
    QCOMPARE(actions.size(), 1);
    QCOMPARE(actions[0]->text(), QStringLiteral("&About Corvane..."));
    QCOMPARE(actions[0]->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A));

    // Queued before trigger(), which does not return until the modal About dialog has closed.
    driver.then([](QDialog* d) { d->accept(); });
    actions[0]->trigger();
    QCOMPARE(driver.seenClasses, QStringList{QStringLiteral("corvane::gui::CAboutDialog")});
}

void MainStartupTest::helpAndVersionNeedNoDisplay_data() {
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QString>("begins");
    QTest::newRow("--version") << "--version"
                               << QStringLiteral("corvane ") + QLatin1String(kVersionText);
    QTest::newRow("--help") << "--help"
                            << "Usage: corvane";
}

// Runs the program itself as a separate process, because this test already has a QApplication and
// so could not show that none is needed.
void MainStartupTest::helpAndVersionNeedNoDisplay() {
    // As over SSH: no display, no platform chosen.
    QFETCH(QString, argument);
    QFETCH(QString, begins);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // QT_QPA_PLATFORM goes as well: a test run often sets it to offscreen, and the program would
    // inherit it and start without a display anyway.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(CORVANE_GUI_PROGRAM), {argument});
    QVERIFY(program.waitForFinished(30000));
    // Checked before the exit code, which means nothing after a crash.
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    const QString output = QString::fromLocal8Bit(program.readAllStandardOutput());
    // The start is enough, so the options listed by --help can change without touching this test.
    QVERIFY2(output.startsWith(begins), qPrintable(output));
}

QTEST_MAIN(MainStartupTest)
#include "tst_main_startup.moc"
