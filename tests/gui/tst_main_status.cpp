// The line under the list, the reason an empty list gives, and the
// "Other folders" box.

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTest>

#include "core/datetime/date_serial.h"
#include "gui/widgets/search_field.h"
#include "main_window_fixture.h"

using namespace corvane;
using namespace corvane::gui;
using namespace corvane::testing;

namespace {

// Drives a real main window through its own controls and reads back what it then says: the status
// line, the label over an empty list, the folder mask in the settings and the configuration file.
// Each test builds its own MainWindowFixture, whose optional lambda changes the settings the
// window starts with. Slots ending in _data fill a table, and Qt Test runs the slot of the same
// name once per row. Labels are read straight after a click or a setText, without waiting, so the
// window has to update them before those calls return.
QString statusText(const MainWindowFixture& f) {
    return child<QLabel>(f.dialog.get(), "statusLabel")->text();
}

QLabel* emptyLabel(const MainWindowFixture& f) {
    return child<QLabel>(f.dialog.get(), "emptyListLabel");
}

} // namespace

class MainStatusTest : public QObject {
    Q_OBJECT
  private slots:
    void statusLineNamesCountFoldersAndRange_data();
    void statusLineNamesCountFoldersAndRange();
    void statusFollowsEveryChange();
    void emptyListSaysWhy_data();
    void emptyListSaysWhy();
    void otherFoldersBox();
    void serviceMessagesBox();
};

// The mask is a set of bits: 1 is Inbox and 8 is Sent Items, so 1u | 8u names those two, and 15
// names the four folders of the first row. timeMode 1 gives UTC texts and 2 gives local ones.
void MainStatusTest::statusLineNamesCountFoldersAndRange_data() {
    QTest::addColumn<int>("timeMode");
    QTest::addColumn<uint>("mask");
    QTest::addColumn<double>("start"); // 0: no limit
    QTest::addColumn<double>("end");
    QTest::addColumn<QString>("search");
    QTest::addColumn<QString>("expected");
    // Both limits are written as wall clock time and must come back unchanged in the expected
    // text, in UTC and in local time alike: 06:00 stays 06:00 in both rows.
    const double start = serialFromDateTime(2024, 3, 15, 6, 0, 0);
    const double end = serialFromDateTime(2024, 3, 16, 23, 59, 0);
    QTest::newRow("initial folders, no limits, local")
        << 2 << 15u << 0.0 << 0.0 << QString()
        << QStringLiteral("4 of 8 messages \u00b7 Inbox, Read Items, Outbox, Sent Items \u00b7 all "
                          "dates, local time, EST/EDT");
    QTest::newRow("two folders, both limits, UTC")
        << 1 << (1u | 8u) << start << end << QString()
        << QStringLiteral("2 of 8 messages \u00b7 Inbox, Sent Items \u00b7 15-Mar-2024 06:00 "
                          "\u2013 16-Mar-2024 23:59 UTC");
    // The zone is named EST/EDT for the pair, even though both limits fall in the summer time half
    // of the year.
    QTest::newRow("both limits, local")
        << 2 << (1u | 8u) << start << end << QString()
        << QStringLiteral("2 of 8 messages \u00b7 Inbox, Sent Items \u00b7 15-Mar-2024 06:00 "
                          "\u2013 16-Mar-2024 23:59 local time, EST/EDT");
    QTest::newRow("start only") << 1 << 15u << start << 0.0 << QString()
                                << QStringLiteral(
                                       "3 of 8 messages \u00b7 Inbox, Read Items, Outbox, Sent "
                                       "Items \u00b7 from 15-Mar-2024 06:00 UTC");
    // With all eight bits set the line says "all folders" instead of listing the names. A mask of
    // 0 has its own wording too, in the next row.
    QTest::newRow("end only, every folder")
        << 1 << 255u << 0.0 << end << QString()
        << QStringLiteral("3 of 8 messages \u00b7 all folders \u00b7 until 16-Mar-2024 23:59 UTC");
    QTest::newRow("no folder") << 1 << 0u << 0.0 << 0.0 << QString()
                               << QStringLiteral(
                                      "0 of 8 messages \u00b7 no folder \u00b7 all dates, UTC");
    // The search lowers only the first number, from 4 to 1; the total stays at the 8 messages of
    // the store. The search text is added after the time zone.
    QTest::newRow("search on") << 2 << 15u << 0.0 << 0.0 << QStringLiteral("shelter")
                               << QStringLiteral(
                                      "1 of 8 messages \u00b7 Inbox, Read Items, "
                                      "Outbox, Sent Items \u00b7 all dates, local time, EST/EDT"
                                      " \u00b7 search \u201cshelter\u201d");
}

void MainStatusTest::statusLineNamesCountFoldersAndRange() {
    QFETCH(int, timeMode);
    QFETCH(uint, mask);
    QFETCH(double, start);
    QFETCH(double, end);
    QFETCH(QString, search);
    QFETCH(QString, expected);
    // A 0.0 from the table becomes a "no limit" flag. In the row "start only", noStartLimit is
    // false and noEndLimit is true, which gives "from ..." with no end date. The exact comparison
    // with 0.0 works because the table holds that very literal.
    MainWindowFixture f([&](ProgramSettings& s) {
        s.timeMode = timeMode;
        s.folderMask = mask;
        s.noStartLimit = start == 0.0;
        s.startLimit = start;
        s.noEndLimit = end == 0.0;
        s.endLimit = end;
    });
    QVERIFY(f.started);
    if (!search.isEmpty())
        child<QLineEdit>(f.dialog.get(), "searchEdit")->setText(search);
    // The line ends with when the list was read.
    QString text = statusText(f);
    // The clock time differs on every run, so it is checked for its shape only and then removed,
    // which lets the rest be compared exactly. The $ ties the pattern to the end of the line:
    // nothing may follow the time.
    const QRegularExpression readAt(QStringLiteral(" \u00b7 updated \\d\\d:\\d\\d:\\d\\d$"));
    QVERIFY2(readAt.match(text).hasMatch(), qPrintable(text));
    text.remove(readAt);
    QCOMPARE(text, expected);
}

void MainStatusTest::statusFollowsEveryChange() {
    MainWindowFixture f;
    // click() is used rather than setChecked() because it also emits clicked(), as a user's click
    // does. Drafts adds one message, so 4 becomes 5. startsWith() leaves out the end of the line,
    // where the changing time stands.
    child<QCheckBox>(f.dialog.get(), "draftsCheck")->click();
    QVERIFY(statusText(f).startsWith(
        QStringLiteral("5 of 8 messages \u00b7 Inbox, Read Items, Outbox, Sent Items, Drafts")));
    // A reread that finds fewer messages: the total follows the store.
    f.folder.writeStore({{"N1", "2024/03/15 13:04", "K1ABC", "Only one", "Inbox", {}}});
    child<QPushButton>(f.dialog.get(), "refreshButton")->click();
    // With a total of one the noun is singular, "1 of 1 message", unlike "of 8 messages" above.
    QVERIFY(statusText(f).startsWith(QStringLiteral("1 of 1 message \u00b7")));
}

// An empty reason means that the label must stay hidden, as in the last row. The word FOLDER
// stands in for the install folder, whose path is known only once the fixture exists; the test
// puts it in.
void MainStatusTest::emptyListSaysWhy_data() {
    QTest::addColumn<QString>("callSign");
    QTest::addColumn<uint>("mask");
    QTest::addColumn<QString>("search");
    QTest::addColumn<QString>("reason"); // with FOLDER for the install folder
    // Two paths are expected in this order: the one under the call sign, then the one directly in
    // the install folder. Other paths may follow them before the closing advice.
    QTest::newRow("store not found")
        << QStringLiteral("NOSUCH") << 15u << QString()
        << QStringLiteral("No messages in FOLDER for NOSUCH\nNo message store "
                          "at:\nFOLDER/NOSUCH/Data/Registry.txt\n"
                          "FOLDER/Data/Registry.txt\nCheck the call sign and the folder in "
                          "\u201cProgram settings\u201d.");
    QTest::newRow("no folder chosen")
        << QStringLiteral("N0CALL") << 0u << QString()
        << QStringLiteral("No message matches the folders and dates chosen");
    // The search text is mentioned as a cause only when there is one; the row before, without a
    // search, speaks of folders and dates alone.
    QTest::newRow("search finds nothing")
        << QStringLiteral("N0CALL") << 15u << QStringLiteral("no such words")
        << QStringLiteral("No message matches the folders, dates and search text chosen");
    QTest::newRow("rows shown") << QStringLiteral("N0CALL") << 15u << QString() << QString();
}

void MainStatusTest::emptyListSaysWhy() {
    QFETCH(QString, callSign);
    QFETCH(uint, mask);
    QFETCH(QString, search);
    QFETCH(QString, reason);
    MainWindowFixture f([&](ProgramSettings& s) {
        s.callSign = callSign.toStdString();
        s.folderMask = mask;
    });
    QVERIFY(f.started);
    // The window has to be on screen first. isVisible() is false for every child of a hidden
    // window, and the label's geometry, compared at the end, is settled only once the window is
    // laid out.
    f.dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.dialog.get()));
    if (!search.isEmpty())
        child<QLineEdit>(f.dialog.get(), "searchEdit")->setText(search);
    QLabel* label = emptyLabel(f);
    // Checked in both directions: shown when there is a reason, hidden when there are rows. The
    // row without a reason ends here, as there is no text to compare.
    QCOMPARE(label->isVisible(), !reason.isEmpty());
    if (reason.isEmpty())
        return;
    QCOMPARE(f.model().rowCount(), 0);
    // The reason, then every path looked at (the paths of the kinds of store
    // Corvane reads, the RMS Express ones first), then what to do.
    const QStringList expected = QString(reason)
                                     .replace(QStringLiteral("FOLDER"), f.folder.installFolder())
                                     .split(QLatin1Char('\n'));
    const QStringList shown = label->text().split(QLatin1Char('\n'));
    QVERIFY2(shown.size() >= expected.size(), qPrintable(label->text()));
    QCOMPARE(shown.mid(0, expected.size() - 1), expected.mid(0, expected.size() - 1));
    QCOMPARE(shown.last(), expected.last());
    // Across the list's empty area.
    QCOMPARE(label->geometry(), f.dialog->listView()->viewport()->rect());
    QVERIFY(f.ui.messages.isEmpty()); // said in the list, not in a box
}

void MainStatusTest::otherFoldersBox() {
    MainWindowFixture f;
    auto* other = child<QCheckBox>(f.dialog.get(), "otherFoldersCheck");
    // The ampersand only marks the keyboard shortcut in a button's text, so it is taken out before
    // the comparison.
    QCOMPARE(other->text().remove(QLatin1Char('&')), QStringLiteral("Other folders"));
    QVERIFY(!other->isChecked()); // folderMask 15
    other->click();
    // 15 | 128 is 143: the box adds its own bit and keeps the four that were set.
    QCOMPARE(f.settings.folderMask, 15u | 128u);
    QCOMPARE(f.subjects().last(), QStringLiteral("Filed away"));
    // Rows count from 0, so row 4 is the fifth one, the message that the box has just added to the
    // four.
    QCOMPARE(f.model().cellText(4, MessageListModel::LogColumn), QStringLiteral("Other"));
    // The seven boxes leave the bit alone.
    child<QCheckBox>(f.dialog.get(), "inboxCheck")->click();
    // Inbox is bit 1, so 143 becomes 142, which is 14 | 128.
    QCOMPARE(f.settings.folderMask, 14u | 128u);
    QVERIFY(other->isChecked());
    other->click();
    QCOMPARE(f.settings.folderMask, 14u);
    QVERIFY(!f.subjects().contains(QStringLiteral("Filed away")));
    // The number of rows after each step: 4 at the start, 5 with Other folders on, 4 with Inbox
    // off, 3 with Other folders off again. An additional or missing list update would change this
    // sequence, not just its last number.
    QCOMPARE(f.log.counts(), (QList<int>{4, 5, 4, 3}));
    // Saved at Exit like the other boxes.
    other->click();
    child<QPushButton>(f.dialog.get(), "exitButton")->click();
    QCOMPARE(f.folder.readConfig()->folderMask, 14u | 128u);
}

// Winlink's own traffic: left out by the box, counted on the status line,
// saved at Exit.
void MainStatusTest::serviceMessagesBox() {
    MainWindowFixture f;
    // Two of the three count as service messages: one comes from SERVICE, the other goes to QTH.
    // Both Inbox and Sent Items are in the initial mask, so all three rows show until the box is
    // ticked.
    f.folder.writeStore({{"A", "2024/03/15 13:04", "K1ABC", "Incident", "Inbox", {"N0CALL"}},
                         {"B", "2024/03/15 13:05", "SERVICE", "Notice", "Inbox", {"N0CALL"}},
                         {"C", "2024/03/15 13:06", "N0CALL", "Position", "Sent Items", {"QTH"}}});
    child<QPushButton>(f.dialog.get(), "refreshButton")->click();
    auto* box = child<QCheckBox>(f.dialog.get(), "omitServiceCheck");
    QCOMPARE(shownText(box->text()), QStringLiteral("Leave out Winlink service messages"));
    QVERIFY(!box->isChecked());
    QCOMPARE(f.model().rowCount(), 3);
    // Nothing is said about messages left out while the box is off; the text appears only after
    // the click below.
    QVERIFY(!statusText(f).contains(QStringLiteral("left out")));
    box->click();
    QCOMPARE(f.subjects(), QStringList{QStringLiteral("Incident")});
    QVERIFY2(statusText(f).contains(QStringLiteral(" \u00b7 2 service messages left out")),
             qPrintable(statusText(f)));
    child<QPushButton>(f.dialog.get(), "exitButton")->click();
    QVERIFY(f.folder.readConfig()->omitServiceMessages);
}

// Supplies main() with an application object. The .moc include after it is needed because the
// Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(MainStatusTest)
#include "tst_main_status.moc"
