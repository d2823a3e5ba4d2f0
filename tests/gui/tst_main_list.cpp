// The main window's list: row texts, the folder and date-time filters with
// their count lines, rereading the store, the date pickers and the settings
// dialog's reload rule.

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

#include "core/datetime/date_format.h"
#include "core/datetime/date_serial.h"
#include "main_window_fixture.h"

using namespace corvane;
using namespace corvane::gui;
using namespace corvane::testing;

namespace {

// Drives the real main window through its widgets and compares the rows shown, the changed
// settings and the row counts the window logs. A test adjusts the settings, a MainWindowFixture
// opens the window on a small message store, and clicks do the rest. The logged counts tie the
// tests together: a refill adds one entry, so their number tells whether the list was refilled and
// their values tell what a filter let through. Dialogs opened by a click are answered by handlers
// queued on the fixture's driver beforehand.
QString limitText(DateSerial value) {
    return QString::fromStdString(formatDateSerial("%Z", value));
}

} // namespace

class MainListTest : public QObject {
    Q_OBJECT
  private slots:
    void rowTextsInTimeOrder_data();
    void rowTextsInTimeOrder();
    void headerHeadingsAndWidths();
    void folderBoxesKeepOtherBits_data();
    void folderBoxesKeepOtherBits();
    void otherFolderNeedsItsBit();
    void limitBoxesUseTheZoneShown_data();
    void limitBoxesUseTheZoneShown();
    void limitsAreInclusive_data();
    void limitsAreInclusive();
    void filterChangeReadsNoFileRefreshDoes();
    void setCallSignReadsThatStation();
    void datePickerCopiesBackOnlyOnOk_data();
    void datePickerCopiesBackOnlyOnOk();
    void settingsDialogReloadsOnlyOnFolderOrTimeMode_data();
    void settingsDialogReloadsOnlyOnFolderOrTimeMode();
};

// A row is folder, time, sender, recipients and subject joined by bars; no recipients leaves an
// empty field, hence the double bar. Mode 1 shows UTC with a closing Z, mode 2 local time without
// it.
void MainListTest::rowTextsInTimeOrder_data() {
    QTest::addColumn<int>("timeMode");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("UTC")
        << 1
        << QStringList{
               QStringLiteral("Outbox|2024-03-14 11:00Z|N0CALL||Outgoing"),
               QStringLiteral("Inbox|2024-03-15 13:04Z|k1abc@example.org|ALPHA;BRAVO|Net check-in"),
               QStringLiteral("Sent|2024-03-16 09:30Z|N0CALL|W1AW;ops@example.org|Shelter status"),
               QStringLiteral("Read|2024-03-17 18:45Z|K1ABC||Supply request")};
    // New York keeps daylight-saving time from 10 March 2024: UTC-4.
    QTest::newRow("local")
        << 2
        << QStringList{
               QStringLiteral("Outbox|2024-03-14 07:00|N0CALL||Outgoing"),
               QStringLiteral("Inbox|2024-03-15 09:04|k1abc@example.org|ALPHA;BRAVO|Net check-in"),
               QStringLiteral("Sent|2024-03-16 05:30|N0CALL|W1AW;ops@example.org|Shelter status"),
               QStringLiteral("Read|2024-03-17 14:45|K1ABC||Supply request")};
}

void MainListTest::rowTextsInTimeOrder() {
    QFETCH(int, timeMode);
    QFETCH(QStringList, expected);
    MainWindowFixture f([&](ProgramSettings& s) { s.timeMode = timeMode; });
    QVERIFY(f.started);
    QCOMPARE(f.rows(), expected);
    // A single entry: opening the window fills the list once, not again for the boxes it sets up.
    QCOMPARE(f.log.counts(), QList<int>{4});
    const QStringList checked = {QStringLiteral("inboxCheck"), QStringLiteral("readItemsCheck"),
                                 QStringLiteral("outboxCheck"), QStringLiteral("sentItemsCheck")};
    for (const char* name : {"inboxCheck", "readItemsCheck", "outboxCheck", "sentItemsCheck",
                             "savedItemsCheck", "draftsCheck", "deletedItemsCheck"})
        QCOMPARE(child<QCheckBox>(f.dialog.get(), name)->isChecked(),
                 checked.contains(QString::fromLatin1(name)));
    const QModelIndex first = f.model().index(0, 0);
    QCOMPARE(f.model().data(first, Qt::TextAlignmentRole).value<Qt::Alignment>(),
             Qt::AlignLeft | Qt::AlignVCenter);
}

void MainListTest::headerHeadingsAndWidths() {
    MainWindowFixture f;
    QHeaderView* header = f.dialog->listView()->horizontalHeader();
    // Clicks sort the rows shown (see tst_main_search_sort); the view sorts nothing itself.
    QVERIFY(header->sectionsClickable());
    QVERIFY(!f.dialog->listView()->isSortingEnabled());
    QStringList headings;
    for (int i = 0; i < 5; ++i)
        headings.append(f.model().headerData(i, Qt::Horizontal).toString());
    // Local times name their zone in the heading (the tests run in New York).
    QCOMPARE(headings, (QStringList{QStringLiteral("Log"), QStringLiteral("Time (EST/EDT)"),
                                    QStringLiteral("From"), QStringLiteral("To"),
                                    QStringLiteral("Subject")}));
    // Widths survive a refill.
    f.dialog->listView()->setColumnWidth(2, 222);
    // Column 2 is From. A refill that set default widths again would lose the 222 pixels chosen by
    // hand.
    child<QPushButton>(f.dialog.get(), "refreshButton")->click();
    QCOMPARE(f.dialog->listView()->columnWidth(2), 222);
}

// The test starts from mask 15 + 128 = 143. Saved items on adds 16 and gives 159, Inbox off takes
// away 1 and gives 142, Deleted items on adds 64 and gives 207. The subjects stand in time order,
// so an added message need not come last.
void MainListTest::folderBoxesKeepOtherBits_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<uint>("mask");
    QTest::addColumn<QStringList>("subjects");
    // The u suffixes are needed: the column is declared as uint, and QTest refuses a plain int for
    // it.
    QTest::newRow("Saved items on")
        << QStringLiteral("savedItemsCheck") << (15u | 16u | 128u)
        << QStringList{QStringLiteral("Outgoing"),       QStringLiteral("Net check-in"),
                       QStringLiteral("Shelter status"), QStringLiteral("Supply request"),
                       QStringLiteral("Filed away"),     QStringLiteral("Saved copy")};
    QTest::newRow("Inbox off") << QStringLiteral("inboxCheck") << (14u | 128u)
                               << QStringList{QStringLiteral("Outgoing"),
                                              QStringLiteral("Shelter status"),
                                              QStringLiteral("Supply request"),
                                              QStringLiteral("Filed away")};
    QTest::newRow("Deleted items on")
        << QStringLiteral("deletedItemsCheck") << (15u | 64u | 128u)
        << QStringList{QStringLiteral("Outgoing"),       QStringLiteral("Net check-in"),
                       QStringLiteral("Shelter status"), QStringLiteral("Supply request"),
                       QStringLiteral("Old note"),       QStringLiteral("Filed away")};
}

void MainListTest::folderBoxesKeepOtherBits() {
    QFETCH(QString, box);
    QFETCH(uint, mask);
    QFETCH(QStringList, subjects);
    MainWindowFixture f([](ProgramSettings& s) { s.folderMask = 15 | 128; });
    QCOMPARE(f.model().rowCount(), 5); // the message of an unknown folder is listed as "Other"
    QCOMPARE(f.model().cellText(4, MessageListModel::LogColumn), QStringLiteral("Other"));

    // The temporary byte array lives until the end of this statement, so its pointer is valid
    // through the lookup and the click. Stored in a variable first, the pointer would dangle.
    child<QCheckBox>(f.dialog.get(), box.toLatin1().constData())->click();
    // Compares the whole mask: a window that rebuilt it from its boxes alone would lose 128, which
    // has no box, and give 14 instead of 142 for Inbox off.
    QCOMPARE(f.settings.folderMask, mask);
    QCOMPARE(f.subjects(), subjects);
    QCOMPARE(f.log.counts(), (QList<int>{5, static_cast<int>(subjects.size())}));
}

// The three boxes add 16, 32 and 64 to 15, which makes 127, and one message each, which makes the
// counts 4, 5, 6, 7. Even with all seven boxes on, the message of the unknown folder stays out,
// because bit 128 is still clear.
void MainListTest::otherFolderNeedsItsBit() {
    MainWindowFixture f; // folderMask 15: no bit 128
    for (const char* name : {"savedItemsCheck", "draftsCheck", "deletedItemsCheck"})
        child<QCheckBox>(f.dialog.get(), name)->click();
    QCOMPARE(f.settings.folderMask, 127u);
    QCOMPARE(f.model().rowCount(), 7);
    QVERIFY(!f.subjects().contains(QStringLiteral("Filed away")));
    QCOMPARE(f.log.counts(), (QList<int>{4, 5, 6, 7}));
}

// Ticking a box here fills in midnight of the current day as the start, or the current minute as
// the end, in the zone shown. New York is still on the 15th while UTC is on the 16th, so one clock
// gives two sets of limits.
void MainListTest::limitBoxesUseTheZoneShown_data() {
    QTest::addColumn<int>("timeMode");
    QTest::addColumn<double>("start");
    QTest::addColumn<double>("end");
    QTest::addColumn<QList<int>>("counts");
    // The clock stands at 16 March 2024 02:30 UTC, 15 March 22:30 in New York.
    QTest::newRow("local") << 2 << serialFromDateTime(2024, 3, 15, 0, 0, 0)
                           << serialFromDateTime(2024, 3, 15, 22, 30, 0) << QList<int>{4, 3, 1, 2};
    // A start of the 16th at 00:00 leaves the messages of the 16th at 09:30 and the 17th, an end
    // at 02:30 leaves none, and dropping the start lets in the 14th and 15th: 4, 2, 0, 2.
    QTest::newRow("UTC") << 1 << serialFromDateTime(2024, 3, 16, 0, 0, 0)
                         << serialFromDateTime(2024, 3, 16, 2, 30, 0) << QList<int>{4, 2, 0, 2};
}

void MainListTest::limitBoxesUseTheZoneShown() {
    QFETCH(int, timeMode);
    QFETCH(double, start);
    QFETCH(double, end);
    QFETCH(QList<int>, counts);
    // Declared before the fixture, so it is set before the window is built and destroyed after it.
    FixedClock clock(2024, 3, 16, 2, 30);
    MainWindowFixture f([&](ProgramSettings& s) { s.timeMode = timeMode; });
    auto* startCheck = child<QCheckBox>(f.dialog.get(), "startLimitCheck");
    auto* startEdit = child<QLineEdit>(f.dialog.get(), "startLimitEdit");
    auto* startButton = child<QPushButton>(f.dialog.get(), "setStartDateButton");
    auto* endEdit = child<QLineEdit>(f.dialog.get(), "endLimitEdit");

    startCheck->click();
    QVERIFY(!f.settings.noStartLimit);
    QCOMPARE(f.settings.startLimit, start);
    QCOMPARE(startEdit->text(), limitText(start));
    QVERIFY(startEdit->isEnabled() && startButton->isEnabled());

    child<QCheckBox>(f.dialog.get(), "endLimitCheck")->click();
    QCOMPARE(f.settings.endLimit, end);
    QCOMPARE(endEdit->text(), limitText(end));

    // Switching a limit off keeps its value but shows nothing.
    startCheck->click();
    // The flag is inverted: true means no limit. As the old value stays in startLimit, a filter
    // has to look at the flag before it uses the number.
    QVERIFY(f.settings.noStartLimit);
    QCOMPARE(f.settings.startLimit, start);
    QCOMPARE(startEdit->text(), QString());
    QVERIFY(!startEdit->isEnabled() && !startButton->isEnabled());
    // One count for opening and one for each of the three clicks. In local time the start removes
    // the 14th (3), the end leaves the 15th at 09:04 alone (1), and dropping the start brings the
    // 14th back (2).
    QCOMPARE(f.log.counts(), counts);
}

// Limits are wall-clock values of the mode in use, not UTC, so the same two messages need 13:04
// and 09:30 in mode 1 but 09:04 and 05:30 in mode 2.
void MainListTest::limitsAreInclusive_data() {
    QTest::addColumn<int>("timeMode");
    QTest::addColumn<double>("start");
    QTest::addColumn<double>("end");
    // Exactly the times of "Net check-in" and "Shelter status", as each mode shows them.
    QTest::newRow("UTC") << 1 << serialFromDateTime(2024, 3, 15, 13, 4, 0)
                         << serialFromDateTime(2024, 3, 16, 9, 30, 0);
    QTest::newRow("local") << 2 << serialFromDateTime(2024, 3, 15, 9, 4, 0)
                           << serialFromDateTime(2024, 3, 16, 5, 30, 0);
}

void MainListTest::limitsAreInclusive() {
    QFETCH(int, timeMode);
    QFETCH(double, start);
    QFETCH(double, end);
    MainWindowFixture f([&](ProgramSettings& s) {
        s.timeMode = timeMode;
        s.noStartLimit = false;
        s.startLimit = start;
        s.noEndLimit = false;
        s.endLimit = end;
    });
    // A strict comparison at either end would drop the message that lies exactly on that limit;
    // the other two messages lie outside.
    QCOMPARE(f.subjects(),
             (QStringList{QStringLiteral("Net check-in"), QStringLiteral("Shelter status")}));
    QVERIFY(child<QCheckBox>(f.dialog.get(), "startLimitCheck")->isChecked());
    QCOMPARE(child<QLineEdit>(f.dialog.get(), "startLimitEdit")->text(), limitText(start));
    QCOMPARE(child<QLineEdit>(f.dialog.get(), "endLimitEdit")->text(), limitText(end));
    QVERIFY(child<QPushButton>(f.dialog.get(), "setEndDateButton")->isEnabled());
}

// Deleting the index file tells the two paths apart. Ticking Drafts filters messages already held
// and still gives 5 rows; the refresh goes to the disk, finds no index and gives 0 without a
// message box.
void MainListTest::filterChangeReadsNoFileRefreshDoes() {
    MainWindowFixture f;
    QVERIFY(QFile::remove(f.folder.installFolder() + QStringLiteral("/N0CALL/Data/Registry.txt")));
    child<QCheckBox>(f.dialog.get(), "draftsCheck")->click();
    QCOMPARE(f.model().rowCount(), 5); // from memory
    child<QPushButton>(f.dialog.get(), "refreshButton")->click();
    QCOMPARE(f.model().rowCount(), 0);
    QCOMPARE(f.log.counts(), (QList<int>{4, 5, 0}));
    QVERIFY(f.ui.messages.isEmpty());
    // Neither writes the settings file.
    QCOMPARE(f.folder.readConfig()->folderMask, 15u);
}

void MainListTest::setCallSignReadsThatStation() {
    MainWindowFixture f;
    // The later message is passed first, so the order expected below shows that the list sorts by
    // time.
    f.folder.writeStore({{"W1", "2024/01/02 03:04", "A", "First of W1AW", "Inbox", {}},
                         {"W2", "2024/01/01 03:04", "B", "Second of W1AW", "Sent Items", {}}},
                        QStringLiteral("W1AW"));
    auto* edit = child<QLineEdit>(f.dialog.get(), "callSignEdit");
    edit->clear();
    QTest::keyClicks(edit, QStringLiteral("w1aw"));
    QCOMPARE(edit->text(), QStringLiteral("W1AW"));
    child<QPushButton>(f.dialog.get(), "setCallSignButton")->click();
    QCOMPARE(f.settings.callSign, std::string("W1AW"));
    QCOMPARE(f.subjects(),
             (QStringList{QStringLiteral("Second of W1AW"), QStringLiteral("First of W1AW")}));
    QCOMPARE(f.folder.readConfig()->callSign, std::string("N0CALL")); // saved only at Exit

    // Twenty letters go in and the settings keep the first 14, A to N. There is no store for that
    // station, so the third count is 0.
    edit->setText(QStringLiteral("ABCDEFGHIJKLMNOPQRST"));
    child<QPushButton>(f.dialog.get(), "setCallSignButton")->click();
    QCOMPARE(f.settings.callSign, std::string("ABCDEFGHIJKLMN"));
    QCOMPARE(f.log.counts(), (QList<int>{4, 2, 0}));
}

void MainListTest::datePickerCopiesBackOnlyOnOk_data() {
    QTest::addColumn<bool>("startLimit");
    QTest::addColumn<bool>("ok");
    QTest::newRow("start, OK") << true << true;
    QTest::newRow("start, Cancel") << true << false;
    QTest::newRow("end, OK") << false << true;
    QTest::newRow("end, Cancel") << false << false;
}

void MainListTest::datePickerCopiesBackOnlyOnOk() {
    QFETCH(bool, startLimit);
    QFETCH(bool, ok);
    // Minute 7 and second 9 show what OK changes: the picked time comes back as 13:30 with zero
    // seconds, while Cancel must leave this uneven value as it was.
    const DateSerial before = serialFromDateTime(2024, 3, 15, 8, 7, 9) + 0.25;
    MainWindowFixture f([&](ProgramSettings& s) {
        s.timeMode = 1;
        s.noStartLimit = !startLimit;
        s.startLimit = before;
        s.noEndLimit = startLimit;
        s.endLimit = before;
    });
    // Queued before the click that opens the dialog, because the checks right after that click
    // already rely on the dialog having been answered.
    f.driver.then([&](QDialog* d) {
        // The entries count up from 0, so index 30 is minute 30 and index 13 is hour 13. The date
        // is not touched and stays 15 March.
        child<QComboBox>(d, "minuteCombo")->setCurrentIndex(30);
        child<QComboBox>(d, "hourCombo")->setCurrentIndex(13);
        child<QPushButton>(d, ok ? "okButton" : "cancelButton")->click();
    });
    child<QPushButton>(f.dialog.get(), startLimit ? "setStartDateButton" : "setEndDateButton")
        ->click();

    QCOMPARE(f.driver.seenTitles,
             QStringList{startLimit ? QStringLiteral("Select starting date and time")
                                    : QStringLiteral("Select ending date and time")});
    const DateSerial after = startLimit ? f.settings.startLimit : f.settings.endLimit;
    const DateSerial expected = ok ? serialFromDateTime(2024, 3, 15, 13, 30, 0) : before;
    QCOMPARE(after, expected);
    QCOMPARE(
        child<QLineEdit>(f.dialog.get(), startLimit ? "startLimitEdit" : "endLimitEdit")->text(),
        limitText(expected));
    // The list follows a new limit at once (and only then).
    const QList<int> counts = f.log.counts();
    QCOMPARE(counts.size(), ok ? 2 : 1);
    // The limit falls between 13:04 on the 15th and 09:30 on the 16th. As a start it keeps the
    // last two messages, as an end the first two, so 2 holds for both.
    if (ok)
        QCOMPARE(counts.last(), 2); // 13:30 on the 15th splits the four in two
}

// Page width and recipient layout change neither the rows nor their times, so they must not cost a
// reload. A folder that differs in letter case alone counts as another folder, and Cancel drops
// even a folder change.
void MainListTest::settingsDialogReloadsOnlyOnFolderOrTimeMode_data() {
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<bool>("reload");
    QTest::newRow("page width") << QStringLiteral("pageWidth") << true << false;
    QTest::newRow("separate recipients") << QStringLiteral("separate") << true << false;
    QTest::newRow("other folder") << QStringLiteral("folder") << true << true;
    QTest::newRow("folder in other letter case") << QStringLiteral("folderCase") << true << true;
    QTest::newRow("time mode") << QStringLiteral("utc") << true << true;
    QTest::newRow("other folder, Cancel") << QStringLiteral("folder") << false << false;
}

void MainListTest::settingsDialogReloadsOnlyOnFolderOrTimeMode() {
    QFETCH(QString, change);
    QFETCH(bool, ok);
    QFETCH(bool, reload);
    MainWindowFixture f;
    TempProgramFolder other;
    // New York is at UTC-4 in May, so 18:30 in the store is expected as 14:30 in the list.
    other.writeStore({{"X1", "2024/05/14 18:30", "K2OTHER", "Only one", "Inbox", {}}});
    const QString folderBefore = QString::fromStdString(f.settings.installFolder);

    f.driver.then([&](QDialog* d) {
        if (change == QLatin1String("pageWidth"))
            child<QLineEdit>(d, "pageWidthEdit")->setText(QStringLiteral("900"));
        else if (change == QLatin1String("separate"))
            child<QRadioButton>(d, "separateRecipientsRadio")->click();
        else if (change == QLatin1String("folder"))
            child<QComboBox>(d, "installFolderCombo")->setEditText(other.installFolder());
        else if (change == QLatin1String("folderCase"))
            child<QComboBox>(d, "installFolderCombo")->setEditText(folderBefore.toLower());
        else if (change == QLatin1String("utc"))
            child<QRadioButton>(d, "utcRadio")->click();
        child<QPushButton>(d, ok ? "okButton" : "cancelButton")->click();
    });
    // The folder in other letter case holds no store here: the user means it.
    if (change == QLatin1String("folderCase"))
        f.ui.messageAnswers.enqueue(QMessageBox::Ignore);
    child<QPushButton>(f.dialog.get(), "programSettingsButton")->click();

    QCOMPARE(f.driver.seenTitles, QStringList{QStringLiteral("Corvane settings")});
    // Counts the refills, since comparing rows alone would miss a needless reload that gives the
    // same four messages.
    QCOMPARE(f.log.counts().size(), reload ? 2 : 1);
    if (change == QLatin1String("folder") && ok)
        QCOMPARE(f.rows(), QStringList{QStringLiteral("Inbox|2024-05-14 14:30|K2OTHER||Only one")});
    if (change == QLatin1String("utc"))
        QCOMPARE(f.model().cellText(0, MessageListModel::TimeColumn),
                 QStringLiteral("2024-03-14 11:00Z"));
    if (!reload)
        QCOMPARE(f.model().rowCount(), 4);
    // OK in this dialog writes the settings file at once, unlike the call sign button and the
    // folder boxes, whose changes stay in memory.
    if (change == QLatin1String("pageWidth"))
        QCOMPARE(f.folder.readConfig()->pageWidth, 900);
}

QTEST_MAIN(MainListTest)
#include "tst_main_list.moc"
