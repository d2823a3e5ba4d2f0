// The install-folder and call-sign dialogs on their own: texts, what OK
// stores, what Cancel and Escape leave alone.

#include <memory>

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "gui/dialogs/call_sign_dialog.h"
#include "gui/dialogs/install_folder_dialog.h"
#include "gui_test_support.h"

using namespace corvane;
using namespace corvane::gui;
using namespace corvane::testing;

// Works the install-folder dialog and the call-sign dialog through their child widgets, found by
// object name, and then checks the ProgramSettings record or string that was handed to the dialog.
// Qt Test runs a slot ending in _data before its namesake, and the rows it adds arrive through
// QFETCH. Most tests click buttons on a dialog that is never shown, because click() runs the
// connected code at once. Cancel and Escape go through exec() with a ModalDriver answering from
// inside the loop, and the suggestion list needs a real, active window.
class FirstRunDialogsTest : public QObject {
    Q_OBJECT
  private slots:
    void installFolderDialogTexts();
    void installFolderOffersPatMailbox();
    void installFolderOkStoresAndReplacesHistory_data();
    void installFolderOkStoresAndReplacesHistory();
    void installFolderCancelStoresNothing_data();
    void installFolderCancelStoresNothing();
    void installFolderBrowse_data();
    void installFolderBrowse();
    void callSignDialog_data();
    void callSignDialog();
    void enterWithSuggestionsShowingPressesOk_data();
    void enterWithSuggestionsShowingPressesOk();
};

// Starts from settings as constructed, so the folder field has to show defaultInstallFolder() and
// the call sign has to be blank.
void FirstRunDialogsTest::installFolderDialogTexts() {
    ProgramSettings settings;
    CInstallFolderDialog dialog(settings);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("RMS Express folder"));
    // A caption but no close box: only Cancel ends it.
    QVERIFY(dialog.windowFlags() & Qt::CustomizeWindowHint);
    // CustomizeWindowHint turns off the default title bar hints, so the caption has to be asked
    // for by a flag of its own.
    QVERIFY(dialog.windowFlags() & Qt::WindowTitleHint);
    QVERIFY(!(dialog.windowFlags() & Qt::WindowCloseButtonHint));
    QStringList labels;
    // The whole list is compared, so an extra label or a changed order of children fails here too,
    // not just a changed text.
    for (QLabel* label : dialog.findChildren<QLabel*>())
        labels.append(shownText(label->text()));
    QCOMPARE(labels,
             (QStringList{QStringLiteral("Call sign of station:"),
                          QStringLiteral(
                              "Specify the folder where RMS Express is installed, or Pat's mailbox "
                              "folder.  You can change this later by clicking the \"Program "
                              "Settings\" button.")}));
    QCOMPARE(dialog.findChild<QGroupBox*>()->title(),
             QStringLiteral("Folder where RMS Express is installed (or Pat mailbox folder)"));
    QCOMPARE(shownText(child<QPushButton>(&dialog, "browseButton")->text()),
             QStringLiteral("Browse"));
    // Comparing with an empty list makes a failure print the offending texts. The check works on a
    // dialog that was never shown, because isVisibleTo() asks whether a child would be visible if
    // the window were.
    QCOMPARE(mnemonicProblems(&dialog), QStringList());
    // OK and Cancel are compared without shownText(), so a mnemonic mark in them would fail.
    QCOMPARE(child<QPushButton>(&dialog, "okButton")->text(), QStringLiteral("OK"));
    QCOMPARE(child<QPushButton>(&dialog, "cancelButton")->text(), QStringLiteral("Cancel"));
    QCOMPARE(child<QLineEdit>(&dialog, "installFolderEdit")->text(),
             QString::fromStdString(defaultInstallFolder()));
    QCOMPARE(child<QLineEdit>(&dialog, "callSignEdit")->text(), QString());
}

void FirstRunDialogsTest::installFolderOkStoresAndReplacesHistory_data() {
    QTest::addColumn<QString>("callSign");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("storedCallSign");
    QTest::newRow("lower case with digits")
        << QStringLiteral("kd2abc") << QStringLiteral("/opt/rms") << QStringLiteral("KD2ABC");
    // The letters a to t are 20 characters; the first 14 end at n, so o to t are lost and the rest
    // is upper-cased.
    QTest::newRow("20 characters keep 14")
        << QStringLiteral("abcdefghijklmnopqrst") << QStringLiteral("/x")
        << QStringLiteral("ABCDEFGHIJKLMN");
    // An empty folder is no special case: the history then becomes a single "\n", one empty line.
    QTest::newRow("empty texts stored as they are") << QString() << QString() << QString();
}

void FirstRunDialogsTest::installFolderOkStoresAndReplacesHistory() {
    QFETCH(QString, callSign);
    QFETCH(QString, folder);
    QFETCH(QString, storedCallSign);
    ProgramSettings settings;
    // Three old lines are there to be lost. This dialog does not merge as the settings dialog
    // does: with "/opt/rms" typed, the history must end up as just "/opt/rms\n".
    settings.installFolderHistory = "/one\n/two\n/three\n";
    CInstallFolderDialog dialog(settings);
    child<QLineEdit>(&dialog, "callSignEdit")->setText(callSign);
    child<QLineEdit>(&dialog, "installFolderEdit")->setText(folder);
    child<QPushButton>(&dialog, "okButton")->click();
    // result() can be read without exec(), since accepting a dialog records its result even when
    // no loop is running.
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(settings.callSign, storedCallSign.toStdString());
    QCOMPARE(settings.installFolder, folder.toStdString());
    QCOMPARE(settings.installFolderHistory,
             std::optional<std::string>(folder.toStdString() + "\n"));
}

void FirstRunDialogsTest::installFolderCancelStoresNothing_data() {
    QTest::addColumn<bool>("escape");
    QTest::newRow("Cancel") << false;
    QTest::newRow("Escape") << true;
}

void FirstRunDialogsTest::installFolderCancelStoresNothing() {
    QFETCH(bool, escape);
    ProgramSettings settings;
    const std::string folderBefore = settings.installFolder;
    CInstallFolderDialog dialog(settings);
    ModalDriver driver;
    // The action has to be queued before exec(), which does not return until the dialog ends. The
    // driver then runs it from inside that event loop.
    driver.then([&](QDialog* d) {
        // Both fields are changed first, so a dialog that stored while typing instead of at OK
        // would be caught by the checks below.
        child<QLineEdit>(d, "callSignEdit")->setText(QStringLiteral("N0CALL"));
        child<QLineEdit>(d, "installFolderEdit")->setText(QStringLiteral("/tmp/other"));
        if (escape)
            QTest::keyClick(d, Qt::Key_Escape);
        else
            child<QPushButton>(d, "cancelButton")->click();
    });
    QCOMPARE(dialog.exec(), int(QDialog::Rejected));
    QVERIFY(settings.callSign.empty());
    QCOMPARE(settings.installFolder, folderBefore);
    // The history must stay without a value, which is different from an empty string.
    QVERIFY(!settings.installFolderHistory);
}

// With no RMS Express folder and Pat's mailbox in $XDG_DATA_HOME, the first
// run offers the mailbox folder.
void FirstRunDialogsTest::installFolderOffersPatMailbox() {
    QTemporaryDir data;
    // qgetenv() gives a null array for a variable that is not set and an empty one for a variable
    // set to nothing; the clean-up at the end depends on that difference.
    const QByteArray oldData = qgetenv("XDG_DATA_HOME");
    const QByteArray oldHome = qgetenv("HOME");
    // Both variables must point to the temporary folder before the dialog is built, because the
    // constructor already fills in the folder field that is checked.
    qputenv("HOME", data.path().toUtf8()); // no RMS Express under this home
    qputenv("XDG_DATA_HOME", data.path().toUtf8());
    // mkpath() creates the whole chain of folders. The offer expected below is the mailbox folder
    // itself, not the station folder inside it.
    QVERIFY(QDir().mkpath(data.path() + QStringLiteral("/pat/mailbox/N0CALL/in")));
    ProgramSettings settings;
    CInstallFolderDialog dialog(settings);
    QCOMPARE(child<QLineEdit>(&dialog, "installFolderEdit")->text(),
             data.path() + QStringLiteral("/pat/mailbox"));
    qputenv("XDG_DATA_HOME", oldData);
    qputenv("HOME", oldHome);
    // Putting back a null value can leave the variable present but empty, so one that did not
    // exist before is removed.
    if (oldData.isNull())
        qunsetenv("XDG_DATA_HOME");
}

void FirstRunDialogsTest::installFolderBrowse_data() {
    QTest::addColumn<bool>("chosen");
    QTest::newRow("folder chosen") << true;
    QTest::newRow("chooser cancelled") << false;
}

void FirstRunDialogsTest::installFolderBrowse() {
    QFETCH(bool, chosen);
    // Has to exist before Browse is clicked, as it takes the place of the desktop's folder chooser
    // while it lives.
    FakeUiServices ui;
    // With nothing queued the chooser answers nullopt, which stands for a cancelled chooser; the
    // field must then keep the default folder.
    if (chosen)
        ui.folderAnswers.enqueue(QStringLiteral("/media/wine/RMS Express"));
    ProgramSettings settings;
    CInstallFolderDialog dialog(settings);
    child<QPushButton>(&dialog, "browseButton")->click();
    QCOMPARE(ui.folderRequests,
             QStringList{QStringLiteral("RMS Express installation folder or Pat mailbox folder")});
    QCOMPARE(child<QLineEdit>(&dialog, "installFolderEdit")->text(),
             chosen ? QStringLiteral("/media/wine/RMS Express")
                    : QString::fromStdString(defaultInstallFolder()));
}

void FirstRunDialogsTest::callSignDialog_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("stored");
    // The slash passes through unchanged, so a call sign with a suffix survives.
    QTest::newRow("OK upper-cases")
        << QStringLiteral("g4xyz/p") << true << QStringLiteral("G4XYZ/P");
    QTest::newRow("OK cuts to 14")
        << QStringLiteral("abcdefghijklmnopqrst") << true << QStringLiteral("ABCDEFGHIJKLMN");
    QTest::newRow("Cancel leaves it empty") << QStringLiteral("g4xyz") << false << QString();
}

void FirstRunDialogsTest::callSignDialog() {
    QFETCH(QString, typed);
    QFETCH(bool, ok);
    QFETCH(QString, stored);
    // The dialog writes its result into this string, so the string is what gets checked at the
    // end, for OK and Cancel alike.
    std::string callSign;
    CCallSignDialog dialog(callSign);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Enter your station call sign"));
    QCOMPARE(shownText(dialog.findChild<QLabel*>()->text()), QStringLiteral("Station call sign:"));
    QCOMPARE(mnemonicProblems(&dialog), QStringList());
    QCOMPARE(child<QLineEdit>(&dialog, "callSignEdit")->text(), QString());
    child<QLineEdit>(&dialog, "callSignEdit")->setText(typed);
    child<QPushButton>(&dialog, ok ? "okButton" : "cancelButton")->click();
    QCOMPARE(QString::fromStdString(callSign), stored);
}

void FirstRunDialogsTest::enterWithSuggestionsShowingPressesOk_data() {
    QTest::addColumn<bool>("installFolderDialog");
    // The row names are the window titles of the two dialogs; the flag chooses which one is built.
    QTest::newRow("RMS Express folder") << true;
    QTest::newRow("Enter your station call sign") << false;
}

// The completer's list pops up while the call sign is typed; the one Enter of
// a newcomer who typed the whole call sign must still press OK.
void FirstRunDialogsTest::enterWithSuggestionsShowingPressesOk() {
    QFETCH(bool, installFolderDialog);
    TempProgramFolder folder;
    // The two station names share N0CA, the part typed first, and part only at the last letters.
    folder.writeStore(TempProgramFolder::defaultMessages(), QStringLiteral("N0CALL"));
    folder.writeStore(TempProgramFolder::defaultMessages(), QStringLiteral("N0CAT"));
    ProgramSettings settings;
    settings.installFolder = folder.installFolder().toStdString();
    std::string callSign;
    std::unique_ptr<QDialog> dialog;
    // The install folder reaches the two dialogs by different ways: through the settings record
    // here, as an argument of its own for the call-sign dialog.
    if (installFolderDialog)
        dialog = std::make_unique<CInstallFolderDialog>(settings);
    else
        dialog = std::make_unique<CCallSignDialog>(callSign, nullptr, folder.installFolder());
    dialog->show();
    // Without an active window there is no focus widget to check, and the typing below would not
    // follow the path of real keys.
    QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
    auto* edit = child<QLineEdit>(dialog.get(), "callSignEdit");
    QCOMPARE(QApplication::focusWidget(), edit); // the call sign first, not the folder
    QTest::keyClicks(edit, QStringLiteral("n0ca"));
    // The list may open only after control returns to the event loop, so the check is repeated
    // until it holds or times out.
    QTRY_VERIFY(edit->completer()->popup()->isVisible());
    // An open completer list receives the keyboard input and passes typed characters on to its
    // line edit. Sending the keys to the popup follows that path, and the next check proves that
    // they arrived.
    QTest::keyClicks(edit->completer()->popup(), QStringLiteral("ll"));
    QCOMPARE(edit->text(), QStringLiteral("n0call"));
    // Return goes to the list if it is still open and to the edit otherwise, as a real key press
    // would. The cast gives both branches of the conditional a common type.
    QTest::keyClick(edit->completer()->popup()->isVisible()
                        ? static_cast<QWidget*>(edit->completer()->popup())
                        : edit,
                    Qt::Key_Return);
    QTRY_COMPARE(dialog->result(), int(QDialog::Accepted));
    // The upper-casing applies here too: "n0call" was typed and N0CALL is stored, in the settings
    // or in the plain string depending on the dialog.
    QCOMPARE(installFolderDialog ? settings.callSign : callSign, std::string("N0CALL"));
}

// The class with Q_OBJECT is defined in a .cpp file, so the generated moc code has to be included
// here, after the definition.
QTEST_MAIN(FirstRunDialogsTest)
#include "tst_dialogs_first_run.moc"
