// No store for the folder and call sign named: the warning on each of the
// three roads (first-run dialog, Program settings, Set Callsign), and the
// call signs offered from the folder.

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include "gui/dialogs/install_folder_dialog.h"
#include "main_window_fixture.h"

using namespace corvane;
using namespace corvane::gui;
using namespace corvane::testing;

namespace {

// Checks what happens when the chosen folder and call sign lead to no message store: one warning
// with this caption, and nothing saved until the user insists. Answers for the message box are
// queued in the fake UI services, and steps for the dialogs are queued in a ModalDriver; both must
// be in place before the click or call that opens them, because that call returns only when the
// dialog has closed. The last test needs neither, as it builds the first-run dialog directly and
// reads its menu of call signs.
const QString kCaption = QStringLiteral("No message store found");

// OK comes last, since it submits whatever the two fields hold at that moment.
void fillFirstRun(QDialog* d, const QString& callSign, const QString& folder) {
    child<QLineEdit>(d, "callSignEdit")->setText(callSign);
    child<QLineEdit>(d, "installFolderEdit")->setText(folder);
    child<QPushButton>(d, "okButton")->click();
}

} // namespace

class StoreWarningTest : public QObject {
    Q_OBJECT
  private slots:
    // Qt Test runs a slot of this name after every test and after every data row, when the local
    // objects of that run are already gone. The log is therefore closed between runs and not
    // carried into the next one.
    void cleanup() { closeActivityLog(); }
    void firstRunWarnsAndGoesBack_data();
    void firstRunWarnsAndGoesBack();
    void settingsDialogKeepsHistoryUntilConfirmed_data();
    void settingsDialogKeepsHistoryUntilConfirmed();
    void setCallSignWarns();
    void firstRunOffersTheCallSignsFound();
};

void StoreWarningTest::firstRunWarnsAndGoesBack_data() {
    QTest::addColumn<bool>("useAnyway");
    QTest::newRow("Go back, then correct") << false;
    QTest::newRow("Use anyway") << true;
}

// Both rows type a call sign without a store and get the warning. "Use anyway" stores NOSUCH and
// opens an empty list; otherwise the dialog comes back, is filled in again with a good call sign,
// and the list opens with 4 rows.
void StoreWarningTest::firstRunWarnsAndGoesBack() {
    QFETCH(bool, useAnyway);
    TempProgramFolder folder(TempProgramFolder::WithoutConfig);
    FakeUiServices ui;
    // Only the Ignore answer is queued. In the other row the queue stays empty, and the answer the
    // fake then gives has to lead back to the dialog.
    if (useAnyway)
        ui.messageAnswers.enqueue(QMessageBox::Ignore);
    // Starts as true so that the check further down also fails if the message never appears and
    // the callback never runs.
    bool configWrittenBeforeAnswer = true;
    // Runs while the question is open, the one moment at which it can be seen that the
    // configuration has not been written yet.
    ui.onMessage = [&](const RecordedMessage&) {
        configWrittenBeforeAnswer = folder.configExists();
    };
    ProgramSettings settings = folder.freshSettings();
    CMainDialog dialog(settings);
    ModalDriver driver;
    driver.then(
        [&](QDialog* d) { fillFirstRun(d, QStringLiteral("nosuch"), folder.installFolder()); });
    QString shownAgain;
    // A second step is queued only for the row in which the dialog opens twice. It takes f's place
    // in order: the first step serves the first dialog, this one the second.
    if (!useAnyway)
        driver.then([&](QDialog* d) {
            shownAgain = child<QLineEdit>(d, "callSignEdit")->text(); // what was typed comes back
            // Typed in small letters on purpose: the configuration must hold N0CALL, just as
            // "nosuch" returns as NOSUCH.
            fillFirstRun(d, QStringLiteral("n0call"), folder.installFolder());
        });

    QVERIFY(dialog.initialise());
    // Together these two say that the dialogs opened exactly as often as planned: none without a
    // step, and no step left over.
    QCOMPARE(driver.unexpected, 0);
    QCOMPARE(driver.pending(), 0);
    // Still one message in the row that goes back, so the corrected call sign raised no second
    // warning.
    QCOMPARE(ui.messages.size(), 1);
    QCOMPARE(ui.messages[0].caption, kCaption);
    QCOMPARE(ui.messages[0].icon, QMessageBox::Warning);
    const QString text = ui.messages[0].text;
    QVERIFY(text.contains(folder.installFolder() + QStringLiteral("/NOSUCH/Data/Registry.txt")));
    QVERIFY(text.contains(QStringLiteral("Stations with a message store in this folder: N0CALL.")));
    QVERIFY(text.endsWith(QStringLiteral("Go back and correct the folder or the call sign?")));
    QCOMPARE(ui.messages[0].buttons,
             (QStringList{QStringLiteral("Use anyway"), QStringLiteral("Go back")}));
    QVERIFY(!configWrittenBeforeAnswer);
    if (!useAnyway)
        QCOMPARE(shownAgain, QStringLiteral("NOSUCH"));
    QCOMPARE(folder.readConfig()->callSign, std::string(useAnyway ? "NOSUCH" : "N0CALL"));
    QCOMPARE(dialog.model()->rowCount(), useAnyway ? 0 : 4);
}

void StoreWarningTest::settingsDialogKeepsHistoryUntilConfirmed_data() {
    QTest::addColumn<bool>("useAnyway");
    QTest::newRow("Go back") << false;
    QTest::newRow("Use anyway") << true;
}

void StoreWarningTest::settingsDialogKeepsHistoryUntilConfirmed() {
    QFETCH(bool, useAnyway);
    MainWindowFixture f;
    const QString empty = f.folder.path() + QStringLiteral("empty");
    QVERIFY(QDir().mkpath(empty));
    // A copy taken before the dialog opens, because the settings object is changed in place when
    // the new folder is accepted.
    const std::optional<std::string> historyBefore = f.settings.installFolderHistory;
    f.ui.messageAnswers.enqueue(useAnyway ? QMessageBox::Ignore : QMessageBox::Retry);
    bool stillOpen = false;
    f.driver.then([&](QDialog* d) {
        child<QComboBox>(d, "installFolderCombo")->setEditText(empty);
        child<QPushButton>(d, "okButton")->click();
        // Shows whether OK was accepted: an accepted dialog is hidden by now, one that was sent
        // back is still visible. It then has to be cancelled, or the click that opened it would
        // never return.
        stillOpen = d->isVisible();
        if (stillOpen)
            child<QPushButton>(d, "cancelButton")->click();
    });
    child<QPushButton>(f.dialog.get(), "programSettingsButton")->click();
    QCOMPARE(f.driver.unexpected, 0);
    QCOMPARE(f.ui.messages.size(), 1);
    QCOMPARE(f.ui.messages[0].caption, kCaption);
    QVERIFY(f.ui.messages[0].text.contains(
        QStringLiteral("This folder holds no station's message store.")));
    QCOMPARE(stillOpen, !useAnyway);
    if (useAnyway) {
        QCOMPARE(f.settings.installFolder, empty.toStdString());
        // The history is one text with an entry per line, the newest first, so the new folder must
        // be followed by a line break at its very start. It is in the file already, without a
        // click on Exit.
        QVERIFY(
            f.folder.readConfig()->installFolderHistory->starts_with(empty.toStdString() + "\n"));
    } else {
        // After "Go back" and Cancel neither the settings in memory nor those in the file may have
        // picked up the refused folder.
        QCOMPARE(f.settings.installFolderHistory, historyBefore);
        QCOMPARE(f.folder.readConfig()->installFolderHistory, historyBefore);
    }

    // The same folder again, or other settings alone: no question.
    f.driver.then([&](QDialog* d) { child<QPushButton>(d, "okButton")->click(); });
    // This holds for both rows. After "Use anyway" the current folder is the one without a store,
    // and confirming it once more still raises no question.
    child<QPushButton>(f.dialog.get(), "programSettingsButton")->click();
    QCOMPARE(f.ui.messages.size(), 1);
}

void StoreWarningTest::setCallSignWarns() {
    MainWindowFixture f;
    f.dialog->show();
    auto* edit = child<QLineEdit>(f.dialog.get(), "callSignEdit");
    edit->setText(QStringLiteral("W9NONE"));
    f.ui.messageAnswers.enqueue(QMessageBox::Retry);
    child<QPushButton>(f.dialog.get(), "setCallSignButton")->click();
    QCOMPARE(f.ui.messages.size(), 1);
    QCOMPARE(f.ui.messages[0].caption, kCaption);
    QVERIFY(f.ui.messages[0].text.contains(QStringLiteral("/W9NONE/Data/Registry.txt")));
    // The whole call sign is selected after "Go back", so the next key typed replaces it.
    QCOMPARE(edit->selectedText(), QStringLiteral("W9NONE")); // back to correct it
    // Refresh says nothing in a box: the list says why it is empty.
    child<QPushButton>(f.dialog.get(), "refreshButton")->click();
    QCOMPARE(f.ui.messages.size(), 1);
    // A call sign with a store: no warning.
    edit->setText(QStringLiteral("N0CALL"));
    child<QPushButton>(f.dialog.get(), "setCallSignButton")->click();
    QCOMPARE(f.ui.messages.size(), 1);
    QCOMPARE(f.model().rowCount(), 4);
}

void StoreWarningTest::firstRunOffersTheCallSignsFound() {
    TempProgramFolder folder(TempProgramFolder::WithoutConfig);
    // This store is added to the one for N0CALL that the folder already has; it is written for
    // another call sign and must be offered as well.
    folder.writeStore({{"W1", "2024/01/02 03:04", "A", "x", "Inbox", {}}}, QStringLiteral("W1AW"));
    QVERIFY(QDir().mkpath(folder.installFolder() + QStringLiteral("/K2PAT/in"))); // a Pat mailbox
    ProgramSettings settings;
    settings.installFolder = folder.installFolder().toStdString();
    // The dialog is never run. Its constructor alone has to fill the menu from the folder in the
    // settings.
    CInstallFolderDialog dialog(settings);
    auto* edit = child<QLineEdit>(&dialog, "callSignEdit");
    auto* menu = child<QMenu>(&dialog, "callSignChoicesMenu");
    QStringList offered;
    for (QAction* action : menu->actions())
        offered.append(action->text());
    // Sorted by name and not by the order of creation: W1AW was written before K2PAT and comes
    // last.
    QCOMPARE(offered, (QStringList{QStringLiteral("K2PAT"), QStringLiteral("N0CALL"),
                                   QStringLiteral("W1AW")}));
    // An action's visibility is its own property, so it can be checked although the dialog was
    // never shown.
    QVERIFY(child<QAction>(edit, "callSignChoicesAction")->isVisible());
    // Index 2 is W1AW, which relies on the order checked just above.
    menu->actions().at(2)->trigger();
    QCOMPARE(edit->text(), QStringLiteral("W1AW"));
    // Another folder, other choices; none, no button.
    child<QLineEdit>(&dialog, "installFolderEdit")->setText(folder.path());
    // Changing the folder text is enough to read the choices again. This folder has no station's
    // store directly in it, so the menu is emptied and its button goes away.
    QVERIFY(menu->actions().isEmpty());
    QVERIFY(!child<QAction>(edit, "callSignChoicesAction")->isVisible());
}

QTEST_MAIN(StoreWarningTest)
#include "tst_main_store_warning.moc"
