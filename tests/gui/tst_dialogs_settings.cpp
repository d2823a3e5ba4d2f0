// The settings dialog through its controls: the install-folder history
// rules, the page numbers, the radio buttons, Browse, OK and Cancel.

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "gui/dialogs/settings_dialog.h"
#include "gui_test_support.h"

using namespace corvane;
using namespace corvane::gui;
using namespace corvane::testing;

using History = std::optional<std::string>;
// Operates CSettingsDialog by its controls and checks up to three places: the dialog's working
// copy, the caller's ProgramSettings and the Config.ini read back from a temporary program folder.
// Controls change the working copy; OK checks it, passes it to the caller's settings and saves it,
// while Cancel leaves settings and file as they were. The dialog is never shown or run modally,
// since button clicks take effect at once. A FakeUiServices has to be in place before a click that
// may open a message box or the folder chooser.
Q_DECLARE_METATYPE(History)

namespace {

// Reads the entries of the drop-down list; text typed into the edit field is not among them.
QStringList comboItems(QComboBox* combo) {
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items.append(combo->itemText(i));
    return items;
}

// Builds a history in its stored form, where the last line ends in a newline as well. {"/a", "",
// "/c"} gives "/a\n\n/c\n", the blank item becoming an empty line.
std::string lines(std::initializer_list<const char*> items) {
    std::string text;
    for (const char* item : items)
        text += std::string(item) + "\n";
    return text;
}

} // namespace

class SettingsDialogTest : public QObject {
    Q_OBJECT
  private slots:
    void textsAndControls();
    void historyRulesAtOk_data();
    void historyRulesAtOk();
    void okStoresControlsAndSaves();
    void pageNumbersParseLikeAtoi_data();
    void pageNumbersParseLikeAtoi();
    void defaultPageParametersResetTimeRadios();
    void cancelKeepsEverything();
    void messagesPerPageOutsideRangeIsRefused_data();
    void messagesPerPageOutsideRangeIsRefused();
    void browseFillsTheFolder_data();
    void browseFillsTheFolder();
};

void SettingsDialogTest::textsAndControls() {
    TempProgramFolder folder;
    ProgramSettings settings = folder.settings();
    // The blank line in the middle shows that the list is taken over line by line, without
    // dropping empty entries.
    settings.installFolderHistory = lines({"/a", "", "/c"});
    settings.installFolder = "/a";
    CSettingsDialog dialog(settings);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Corvane settings"));
    QStringList groups;
    // Titles are collected in the order in which the dialog holds its children, so moving a group
    // in the construction code can fail this comparison.
    for (QGroupBox* group : dialog.findChildren<QGroupBox*>())
        groups.append(group->title());
    QCOMPARE(groups,
             (QStringList{
                 QStringLiteral("Folder where RMS Express is installed (or Pat mailbox folder)"),
                 QStringLiteral("How to handle message entries with multiple recipients"),
                 QStringLiteral("Page layout"), QStringLiteral("Date-time format"),
                 QStringLiteral("PDF maker for the ICS-309 report"),
                 QStringLiteral("Station message numbers")}));
    QStringList labels;
    for (QLabel* label : dialog.findChildren<QLabel*>())
        labels.append(shownText(label->text()));
    QCOMPARE(labels,
             (QStringList{QStringLiteral("Page width (pixels):"),
                          QStringLiteral("Column width (pixels):"),
                          QStringLiteral("Messages per page:"), QStringLiteral("Prefix:")}));
    // The labels, radio buttons and push buttons share one set of Alt+letters, so a new control
    // needs a letter that none of them uses.
    QCOMPARE(mnemonicProblems(&dialog), QStringList());
    QCOMPARE(shownText(child<QRadioButton>(&dialog, "combineRecipientsRadio")->text()),
             QStringLiteral("Show combined recipient list for the message"));
    QCOMPARE(shownText(child<QRadioButton>(&dialog, "separateRecipientsRadio")->text()),
             QStringLiteral("Create separate message entries for each recipient"));
    QCOMPARE(shownText(child<QRadioButton>(&dialog, "localTimeRadio")->text()),
             QStringLiteral("Local time (24 hr)"));
    QCOMPARE(shownText(child<QRadioButton>(&dialog, "utcRadio")->text()), QStringLiteral("UTC"));
    QCOMPARE(shownText(child<QPushButton>(&dialog, "defaultPageButton")->text()),
             QStringLiteral("Set default page parameters"));
    QCOMPARE(shownText(child<QPushButton>(&dialog, "browseButton")->text()),
             QStringLiteral("Browse"));
    // The history, empty line included, and its first line in the edit field.
    auto* combo = child<QComboBox>(&dialog, "installFolderCombo");
    QCOMPARE(comboItems(combo),
             (QStringList{QStringLiteral("/a"), QString(), QStringLiteral("/c")}));
    QCOMPARE(combo->currentText(), QStringLiteral("/a"));
    // From here on the values are those of freshly made settings: a page 1200 wide, combined
    // recipients and local time.
    QCOMPARE(child<QLineEdit>(&dialog, "pageWidthEdit")->text(), QStringLiteral("1200"));
    QVERIFY(child<QRadioButton>(&dialog, "combineRecipientsRadio")->isChecked());
    QVERIFY(child<QRadioButton>(&dialog, "localTimeRadio")->isChecked());
}

void SettingsDialogTest::historyRulesAtOk_data() {
    // A column type must be known to Qt's meta-type system, hence the declaration of History near
    // the top. Being optional, it can tell "no history" from an empty one.
    QTest::addColumn<History>("history");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<History>("expected");
    QTest::addColumn<QString>("folder");
    // The comparison ignores case: typed "b" matches the line "B", which is taken out, and the new
    // spelling goes to the front. A, B, C becomes b, A, C.
    QTest::newRow("known folder in other case moves up")
        << History(lines({"A", "B", "C"})) << QStringLiteral("b") << History(lines({"b", "A", "C"}))
        << QStringLiteral("b");
    // The typed text already is the first line, so nothing is added or moved.
    QTest::newRow("first line unchanged") << History(lines({"A", "B"})) << QStringLiteral("A")
                                          << History(lines({"A", "B"})) << QStringLiteral("A");
    // X in front of eleven lines would make twelve. L11 falls off the end, which leaves X and L1
    // to L10, eleven lines.
    QTest::newRow("eleventh line dropped")
        << History(lines({"L1", "L2", "L3", "L4", "L5", "L6", "L7", "L8", "L9", "L10", "L11"}))
        << QStringLiteral("X")
        << History(lines({"X", "L1", "L2", "L3", "L4", "L5", "L6", "L7", "L8", "L9", "L10"}))
        << QStringLiteral("X");
    // An empty field does not mean an empty folder: the first line stays in force and no blank
    // line enters the history.
    QTest::newRow("emptied edit keeps the folder")
        << History(lines({"A", "B"})) << QString() << History(lines({"A", "B"}))
        << QStringLiteral("A");
    // With neither a history nor a typed folder, OK must not create a history; it stays without a
    // value.
    QTest::newRow("no history, empty edit") << History() << QString() << History() << QString();
    // A match on the first line still takes over the typed spelling, and the old spelling must not
    // remain as a second entry.
    QTest::newRow("same folder in lower case")
        << History(lines({"/home/op/RMS Express", "/b"})) << QStringLiteral("/home/op/rms express")
        << History(lines({"/home/op/rms express", "/b"})) << QStringLiteral("/home/op/rms express");
}

void SettingsDialogTest::historyRulesAtOk() {
    QFETCH(History, history);
    QFETCH(QString, typed);
    QFETCH(History, expected);
    QFETCH(QString, folder);
    TempProgramFolder programFolder;
    FakeUiServices ui;
    // These folders hold no store: the user means them ("Use anyway").
    for (int i = 0; i < 4; ++i)
        ui.messageAnswers.enqueue(QMessageBox::Ignore);
    // settings() names the temporary install folder, which the history of the row then replaces.
    ProgramSettings settings = programFolder.settings();
    settings.installFolderHistory = history;
    // Brings installFolder into line with the new history; otherwise the dialog would start from a
    // folder that the history does not contain.
    settings.installFolderFromHistory();
    CSettingsDialog dialog(settings);
    // Changes the edit text without selecting a list entry, so OK receives the spelling exactly as
    // typed.
    child<QComboBox>(&dialog, "installFolderCombo")->setEditText(typed);
    child<QPushButton>(&dialog, "okButton")->click();

    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(settings.installFolderHistory, expected);
    QCOMPARE(settings.installFolder, folder.toStdString());
    const std::optional<ProgramSettings> saved = programFolder.readConfig();
    // QVERIFY leaves the test when nothing could be read, so the record is not dereferenced
    // without a value.
    QVERIFY(saved);
    QCOMPARE(saved->installFolder, folder.toStdString());
    // For the row without a history, just the record in memory is checked; how its absence reads
    // back from Config.ini is left open.
    if (expected)
        QCOMPARE(saved->installFolderHistory, expected);
}

void SettingsDialogTest::okStoresControlsAndSaves() {
    TempProgramFolder folder;
    FakeUiServices ui;
    ProgramSettings settings = folder.settings();
    CSettingsDialog dialog(settings);
    child<QRadioButton>(&dialog, "separateRecipientsRadio")->click();
    // A cleared field counts as 0. Both widths accept that, unlike the number of messages per
    // page.
    child<QLineEdit>(&dialog, "pageWidthEdit")->clear();
    child<QLineEdit>(&dialog, "columnWidthEdit")->clear();
    child<QLineEdit>(&dialog, "messagesPerPageEdit")->setText(QStringLiteral("25"));
    child<QRadioButton>(&dialog, "utcRadio")->click();
    auto* maker = child<QComboBox>(&dialog, "pdfEngineCombo");
    QCOMPARE(maker->currentText(), QStringLiteral("Automatic (the built-in writer)"));
    // In a list that cannot be edited, setCurrentText() selects the entry with this text and does
    // nothing if there is none. A renamed entry would therefore show up in the pdfEngine checks
    // below.
    maker->setCurrentText(QStringLiteral("Built-in writer"));
    // Nothing reaches the program's settings before OK.
    QVERIFY(settings.combineRecipients);
    // The click on the radio button is already in the working copy while the caller's record still
    // has the old value.
    QVERIFY(!dialog.workingCopy().combineRecipients);
    child<QPushButton>(&dialog, "okButton")->click();

    QVERIFY(!settings.combineRecipients);
    QCOMPARE(settings.pageWidth, 0);
    QCOMPARE(settings.columnWidth, 0);
    QCOMPARE(settings.messagesPerPage, 25);
    // 1 stands for UTC; the test of the default page button shows 2 for local time.
    QCOMPARE(settings.timeMode, 1);
    const std::optional<ProgramSettings> saved = folder.readConfig();
    QVERIFY(saved);
    QCOMPARE(saved->pageWidth, 0);
    QCOMPARE(saved->timeMode, 1);
    QVERIFY(!saved->combineRecipients);
    QVERIFY(settings.pdfEngine == PdfEngine::Builtin);
    QVERIFY(saved->pdfEngine == PdfEngine::Builtin);
    // The temporary install folder holds a store, so OK has no reason to ask about the folder, and
    // the widths of 0 bring no complaint either.
    QVERIFY(ui.messages.isEmpty());
}

void SettingsDialogTest::pageNumbersParseLikeAtoi_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    QTest::newRow("digits") << QStringLiteral("1200") << 1200;
    QTest::newRow("empty") << QString() << 0;
    // Blanks and tabs before the number are skipped, as atoi() does.
    QTest::newRow("leading blanks") << QStringLiteral("  \t42") << 42;
    QTest::newRow("sign") << QStringLiteral("-7") << -7;
    QTest::newRow("plus") << QStringLiteral("+7") << 7;
    // Parsing stops at the first character that is not a digit and keeps what came before; with no
    // digit at all the result is 0.
    QTest::newRow("trailing letters") << QStringLiteral("12ab") << 12;
    QTest::newRow("no digits") << QStringLiteral("abc") << 0;
    // 2147483647 is the largest 32-bit int. atoi() itself promises nothing for a number out of
    // range, so stopping at the limit is a rule of this function.
    QTest::newRow("too large saturates") << QStringLiteral("99999999999999") << 2147483647;
}

void SettingsDialogTest::pageNumbersParseLikeAtoi() {
    QFETCH(QString, text);
    // The function is static, so the rules can be checked without building a dialog.
    QFETCH(int, value);
    QCOMPARE(CSettingsDialog::parsePageNumber(text), value);
}

void SettingsDialogTest::defaultPageParametersResetTimeRadios() {
    TempProgramFolder folder;
    FakeUiServices ui;
    ProgramSettings settings = folder.settings();
    // Differs from the default of 1200, so the last check proves that the reset value was stored
    // and not just shown.
    settings.pageWidth = 800;
    CSettingsDialog dialog(settings);
    // UTC and 5 messages are set first to give the button something to undo. It resets the time
    // format too, although its label speaks of the page only.
    child<QRadioButton>(&dialog, "utcRadio")->click();
    child<QLineEdit>(&dialog, "messagesPerPageEdit")->setText(QStringLiteral("5"));
    child<QPushButton>(&dialog, "defaultPageButton")->click();
    QVERIFY(child<QRadioButton>(&dialog, "localTimeRadio")->isChecked());
    QCOMPARE(child<QLineEdit>(&dialog, "pageWidthEdit")->text(), QStringLiteral("1200"));
    QCOMPARE(child<QLineEdit>(&dialog, "columnWidthEdit")->text(), QStringLiteral("150"));
    QCOMPARE(child<QLineEdit>(&dialog, "messagesPerPageEdit")->text(), QStringLiteral("40"));
    // The button just fills in the controls; the settings change when OK is pressed.
    child<QPushButton>(&dialog, "okButton")->click();
    QCOMPARE(settings.timeMode, 2);
    QCOMPARE(settings.pageWidth, 1200);
}

void SettingsDialogTest::messagesPerPageOutsideRangeIsRefused_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("zero") << QStringLiteral("0") << false;
    // An empty field is read as 0 and so falls below the range, the same as a typed zero.
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("one") << QStringLiteral("1") << true;
    // 1 and 1000 are both allowed, and 1001 is the first number refused above them.
    QTest::newRow("maximum") << QStringLiteral("1000") << true;
    QTest::newRow("above the maximum") << QStringLiteral("1001") << false;
    // The largest int is refused like any other number above 1000 and must not wrap round into the
    // range.
    QTest::newRow("huge") << QStringLiteral("2147483647") << false;
}

void SettingsDialogTest::messagesPerPageOutsideRangeIsRefused() {
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    TempProgramFolder folder;
    FakeUiServices ui;
    ProgramSettings settings = folder.settings();
    CSettingsDialog dialog(settings);
    child<QLineEdit>(&dialog, "messagesPerPageEdit")->setText(text);
    child<QPushButton>(&dialog, "okButton")->click();
    if (accepted) {
        // An accepted number brings up no message box. The rest of the test is about refusals, so
        // these rows end here.
        QVERIFY(ui.messages.isEmpty());
        QCOMPARE(settings.messagesPerPage, text.toInt());
        return;
    }
    // One message and no more. No answer is queued, so the fake answers Ok by itself.
    QCOMPARE(ui.messages.size(), 1);
    QCOMPARE(ui.messages[0].text,
             QStringLiteral("Messages per page must be a whole number from 1 to 1000."));
    // The refusal must leave the dialog open for a correction instead of accepting it.
    QVERIFY(dialog.result() != int(QDialog::Accepted));
    // 40 is the number the settings started with; a refused OK may not pass on any part of the
    // working copy.
    QCOMPARE(settings.messagesPerPage, 40);
    const std::optional<ProgramSettings> saved = folder.readConfig();
    // Holds if Config.ini cannot be read or still has the old number; what it rules out is that
    // the refused number was saved.
    QVERIFY(!saved || saved->messagesPerPage == 40);
}

void SettingsDialogTest::cancelKeepsEverything() {
    TempProgramFolder folder;
    FakeUiServices ui;
    ProgramSettings settings = folder.settings();
    const std::string folderBefore = settings.installFolder;
    // Read before the dialog exists. The lambda is called on the spot, so the bytes can be kept in
    // a const variable.
    const QByteArray configBefore = [&] {
        QFile file(folder.configPath());
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }();
    CSettingsDialog dialog(settings);
    // Three kinds of change are made before Cancel: a radio button, the folder text and the page
    // fields, so that none of them may leak out.
    child<QRadioButton>(&dialog, "separateRecipientsRadio")->click();
    child<QComboBox>(&dialog, "installFolderCombo")->setEditText(QStringLiteral("/elsewhere"));
    child<QPushButton>(&dialog, "defaultPageButton")->click();
    child<QPushButton>(&dialog, "cancelButton")->click();
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(settings.combineRecipients);
    QCOMPARE(settings.installFolder, folderBefore);
    QFile file(folder.configPath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Comparing bytes, not parsed settings, also catches a Cancel that writes the file again with
    // the same values in another form.
    QCOMPARE(file.readAll(), configBefore);
}

void SettingsDialogTest::browseFillsTheFolder_data() {
    QTest::addColumn<bool>("chosen");
    QTest::newRow("folder chosen") << true;
    QTest::newRow("chooser cancelled") << false;
}

void SettingsDialogTest::browseFillsTheFolder() {
    QFETCH(bool, chosen);
    TempProgramFolder folder;
    FakeUiServices ui;
    // In the cancelled row the queue stays empty and the chooser answers nullopt, so the field
    // must still show the folder it started with.
    if (chosen)
        ui.folderAnswers.enqueue(QStringLiteral("/srv/rms"));
    ProgramSettings settings = folder.settings();
    // Kept because Browse may change the edit text but not the history; the history rules are
    // applied at OK, as for a typed folder.
    const std::optional<std::string> historyBefore = settings.installFolderHistory;
    CSettingsDialog dialog(settings);
    child<QPushButton>(&dialog, "browseButton")->click();
    QCOMPARE(ui.folderRequests,
             QStringList{QStringLiteral("RMS Express installation folder or Pat mailbox folder")});
    QCOMPARE(child<QComboBox>(&dialog, "installFolderCombo")->currentText(),
             chosen ? QStringLiteral("/srv/rms") : folder.installFolder());
    QCOMPARE(dialog.workingCopy().installFolderHistory, historyBefore); // untouched until OK
}

// Makes the application object that widgets need and runs the private slots in the order of their
// declaration.
QTEST_MAIN(SettingsDialogTest)
#include "tst_dialogs_settings.moc"
