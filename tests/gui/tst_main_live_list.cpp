// The live list: the window follows the store on disk (a message appended, the
// index replaced by a rename, a Pat message added) keeping the selection and
// the search, and never shows a row that is still being written.

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "gui/main/store_watcher.h"
#include "main_window_fixture.h"

using namespace corvane;
using namespace corvane::gui;
using namespace corvane::testing;

// Changes the store on disk behind an open window and waits for the list to catch up by itself.
// The helpers build an index line and put it in place by an append or by a rename; the tests then
// poll the model until the new id has a row and check what had to survive the refill. Messages are
// looked up by id, since a row number can shift when another message arrives.
class MainLiveListTest : public QObject {
    Q_OBJECT
  private slots:
    void followsTheStore_data();
    void followsTheStore();
    void halfWrittenLineNeverShows();
    void patMessageAppears();
};

namespace {

QString registryPath(const TempProgramFolder& folder) {
    return folder.installFolder() + QStringLiteral("/N0CALL/Data/Registry.txt");
}

// Joins ten fields, with the subject as the eighth and the folder as the ninth, and ends the line
// with CRLF.
QByteArray indexLine(const QByteArray& id, const QByteArray& subject) {
    // Kept apart from the texts because a hex escape takes in the hex digits after it: "\x012024"
    // would not be a separator and a year.
    const char sep = '\x01';
    return id + sep + "2024/03/22 10:00" + sep + "W9NEW" + sep + "x" + sep + "x" + sep + "x" + sep +
           "x" + sep + subject + sep + "Inbox" + sep + "tail\r\n";
}

bool appendTo(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::Append) && file.write(bytes) == bytes.size();
}

bool replaceByRename(const QString& path, const QByteArray& bytes) {
    QFile old(path);
    if (!old.open(QIODevice::ReadOnly))
        return false;
    const QByteArray whole = old.readAll() + bytes;
    old.close();
    QFile fresh(path + QStringLiteral(".new"));
    if (!fresh.open(QIODevice::WriteOnly) || fresh.write(whole) != whole.size())
        return false;
    // Closing flushes the buffer; renamed before that, the new index could lack its last bytes.
    fresh.close();
    // QFile::rename refuses to replace an existing file. The POSIX call does it in one step, so a
    // reader finds the old index or the whole new one.
    return ::rename(QFile::encodeName(fresh.fileName()).constData(),
                    QFile::encodeName(path).constData()) == 0;
}

} // namespace

// An append keeps the same file, while a rename puts another file under the name, and a watch tied
// to the old file would then go silent.
void MainLiveListTest::followsTheStore_data() {
    QTest::addColumn<bool>("byRename");
    QTest::newRow("appended in place") << false;
    QTest::newRow("replaced by a rename") << true;
}

void MainLiveListTest::followsTheStore() {
    QFETCH(bool, byRename);
    MainWindowFixture f;
    f.dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.dialog.get()));
    // A search that the new message matches, and a selected row.
    child<QLineEdit>(f.dialog.get(), "searchEdit")->setText(QStringLiteral("s"));
    // Taken with the search already set, so it holds the matching rows alone.
    const QStringList before = f.subjects();
    const int selected = f.model().rowOfMessage("MSG0002");
    f.dialog->listView()->selectRow(selected);

    // The second round shows that the watch outlived the first change.
    for (int round = 1; round <= 2; ++round) {
        const QByteArray id = "NEW000" + QByteArray::number(round);
        const QByteArray line = indexLine(id, "Status report " + QByteArray::number(round));
        QVERIFY(byRename ? replaceByRename(registryPath(f.folder), line)
                         : appendTo(registryPath(f.folder), line));
        QTRY_VERIFY_WITH_TIMEOUT(f.model().rowOfMessage(id.toStdString()) >= 0, 5000);
        QCOMPARE(f.model().rowCount(), before.size() + round);
        QVERIFY(f.model().isNew(f.model().rowOfMessage(id.toStdString())));
        QVERIFY(!f.model().isNew(f.model().rowOfMessage("MSG0002")));
        // Still searched, still selected.
        QCOMPARE(child<QLineEdit>(f.dialog.get(), "searchEdit")->text(), QStringLiteral("s"));
        const QModelIndexList rows = f.dialog->listView()->selectionModel()->selectedRows();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(f.model().messageIdAt(rows[0].row()), std::string_view("MSG0002"));
    }
    const QString status = child<QLabel>(f.dialog.get(), "statusLabel")->text();
    QVERIFY2(status.contains(QStringLiteral("2 new")), qPrintable(status));
    QVERIFY2(status.contains(QStringLiteral("updated ")), qPrintable(status));
    QCOMPARE(f.log.linesStartingWith(QStringLiteral("The message store changed")).size(), 2);
}

void MainLiveListTest::halfWrittenLineNeverShows() {
    MainWindowFixture f;
    const int before = f.model().rowCount();
    const QByteArray line = indexLine("HALF001", "Half written");
    // These 30 bytes are the id (7), a separator, the time (16), a separator and the sender (5).
    // The line still lacks its subject and its end.
    QVERIFY(appendTo(registryPath(f.folder), line.left(30)));
    // Several looks at the store while the line stays unfinished: no torn row.
    QTest::qWait(3 * StoreWatcher::kSettleMs + 1500);
    // An absence cannot be polled for, as the check would pass at once; hence the fixed wait
    // before it.
    QCOMPARE(f.model().rowCount(), before);
    QCOMPARE(f.model().rowOfMessage("HALF001"), -1);
    QVERIFY(appendTo(registryPath(f.folder), line.mid(30)));
    QTRY_VERIFY_WITH_TIMEOUT(f.model().rowOfMessage("HALF001") >= 0, 5000);
    QCOMPARE(f.model().cellText(f.model().rowOfMessage("HALF001"), 4),
             QStringLiteral("Half written"));
}

void MainLiveListTest::patMessageAppears() {
    MainWindowFixture f([](ProgramSettings&) {});
    // A Pat mailbox in place of the RMS Express store.
    const QString mailbox = f.folder.path() + QStringLiteral("pat/N0PAT/");
    for (const char* folder : {"in", "out", "sent", "archive"})
        QVERIFY(QDir().mkpath(mailbox + QLatin1String(folder)));
    // The Body header states the length of the text after the blank line, 2 for "hi", so change
    // both together.
    auto writePat = [&](const QByteArray& mid, const QByteArray& subject) {
        QFile file(mailbox + QStringLiteral("in/") + QString::fromLatin1(mid) +
                   QStringLiteral(".b2f"));
        const QByteArray bytes = "Mid: " + mid +
                                 "\r\nBody: 2\r\nDate: 2024/03/22 10:00\r\nFrom: W9PAT\r\n"
                                 "Mbo: W9PAT\r\nSubject: " +
                                 subject + "\r\nTo: N0PAT\r\nType: Private\r\n\r\nhi";
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    };
    QVERIFY(writePat("PATMSG000001", "First"));
    // Names the folder above N0PAT. The new setting takes effect with the refresh below.
    f.settings.installFolder = (f.folder.path() + QStringLiteral("pat")).toStdString();
    child<QLineEdit>(f.dialog.get(), "callSignEdit")->setText(QStringLiteral("N0PAT"));
    child<QPushButton>(f.dialog.get(), "refreshButton")->click();
    QCOMPARE(f.model().messageList().size(), std::size_t(1));
    f.dialog->listView()->selectRow(0);

    // Here a file is added and no index grows. Both messages carry the same date, so the checks go
    // by id.
    QVERIFY(writePat("PATMSG000002", "Second"));
    QTRY_VERIFY_WITH_TIMEOUT(f.model().messageList().size() == 2, 5000);
    QCOMPARE(f.model().messageIdAt(f.dialog->listView()->selectionModel()->selectedRows()[0].row()),
             std::string_view("PATMSG000001"));
    // Its details name the file.
    const int row = f.model().rowOfMessage("PATMSG000002");
    QCOMPARE(f.model().details(row, f.dialog->storeOutcome().mailbox).fileName,
             mailbox + QStringLiteral("in/PATMSG000002.b2f"));
}

QTEST_MAIN(MainLiveListTest)
#include "tst_main_live_list.moc"
