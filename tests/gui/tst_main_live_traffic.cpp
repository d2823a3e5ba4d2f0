// Traffic arriving while the operator works: a report made while the list is
// replaced under it, the row menu with the list replaced while it is open,
// a store that reads slower than the window looks at it, a store made
// readable again, and a large selection kept through a refresh.

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include "gui/main/live_store.h"
#include "main_window_fixture.h"

using namespace corvane;
using namespace corvane::gui;
using namespace corvane::testing;

class MainLiveTrafficTest : public QObject {
    Q_OBJECT
  private slots:
    // Counts in the texts are grouped as in English ("3,000").
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void reportKeepsTheListItWasStartedOn();
    void rowMenuWithTheListReplaced_data();
    void rowMenuWithTheListReplaced();
    void slowReadsNeverStarveTheList();
    void unreadableStoreIsTriedAgain();
    void wholeSelectionKeptThroughARefresh();
    void markAllSeenClearsTheBoldRows();
};

namespace {

QString registryPath(const TempProgramFolder& folder) {
    return folder.installFolder() + QStringLiteral("/N0CALL/Data/Registry.txt");
}

// count messages, ids PREFIX00001..., subjects "<subject> <n>", one a minute.
QList<StoreMessage> manyMessages(int count, const QByteArray& prefix, const QByteArray& subject) {
    QList<StoreMessage> messages;
    for (int i = 0; i < count; ++i) {
        const QByteArray time = QByteArray::number(10 + (i / 60) % 14).rightJustified(2, '0') +
                                ":" + QByteArray::number(i % 60).rightJustified(2, '0');
        messages.append(
            {prefix + QByteArray::number(i).rightJustified(5, '0'),
             "2024/03/" + QByteArray::number(1 + i / 840).rightJustified(2, '0') + " " + time,
             "W1AW",
             subject + " " + QByteArray::number(i),
             "Inbox",
             {}});
    }
    return messages;
}

bool appendTo(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::Append) && file.write(bytes) == bytes.size();
}

QByteArray indexLine(const QByteArray& id, const QByteArray& subject) {
    const char sep = '\x01';
    return id + sep + "2024/03/22 10:00" + sep + "W9NEW" + sep + "x" + sep + "x" + sep + "x" + sep +
           "x" + sep + subject + sep + "Inbox" + sep + "tail\r\n";
}

} // namespace

void MainLiveTrafficTest::reportKeepsTheListItWasStartedOn() {
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext is not installed");
    MainWindowFixture f([](ProgramSettings& s) { s.openPdfAfter = false; });
    f.folder.writeStore(manyMessages(3000, "OLD", "Before"));
    child<QPushButton>(f.dialog.get(), "refreshButton")->click();
    QCOMPARE(f.model().rowCount(), 3000);
    f.dialog->setIcs309Choices(
        Ics309Choices{{}, std::chrono::milliseconds(120000), PdfEngine::Builtin});
    // Meanwhile the store is replaced again and again: every refresh frees
    // the list before it unless someone still holds it.
    f.folder.writeStore(manyMessages(3010, "NEW", "After"));
    QTimer traffic;
    traffic.setInterval(2);
    int refreshes = 0;
    connect(&traffic, &QTimer::timeout, this, [&] {
        f.dialog->reloadMessageList();
        ++refreshes;
    });
    const QString pdf = f.folder.path() + QStringLiteral("traffic.pdf");
    f.driver.then([&](QDialog* d) {
        child<QLineEdit>(d, "pdfPathEdit")->setText(pdf);
        traffic.start();
        child<QPushButton>(d, "generateButton")->click();
    });
    f.driver.then([](QDialog*) {}); // the progress window, left to finish
    child<QPushButton>(f.dialog.get(), "ics309Button")->click();
    traffic.stop();

    QVERIFY(refreshes > 0);
    QCOMPARE(f.model().rowCount(), 3010);
    QCOMPARE(f.ui.messages.size(), 1);
    QCOMPARE(f.ui.messages[0].caption, QStringLiteral("Success"));
    // The report says which list it holds, and what came since.
    QVERIFY2(f.ui.messages[0].details.contains(QStringLiteral("3,000 messages as listed at ")),
             qPrintable(f.ui.messages[0].details));
    QVERIFY2(f.ui.messages[0].details.endsWith(QStringLiteral("; 3,010 arrived since")),
             qPrintable(f.ui.messages[0].details));
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    QVERIFY(pdftotext.waitForFinished(60000));
    const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput());
    QVERIFY(text.contains(QStringLiteral("Before 2999")));
    QVERIFY(!text.contains(QStringLiteral("After")));
    // Nothing of the run left behind but the PDF.
    const QStringList left = QDir(f.folder.path()).entryList(QDir::Files | QDir::Hidden);
    for (const QString& name : left)
        QVERIFY2(!name.contains(QStringLiteral("tmp")), qPrintable(name));
}

void MainLiveTrafficTest::rowMenuWithTheListReplaced_data() {
    QTest::addColumn<bool>("keepsTheMessage"); // the store is reordered (else cut)
    QTest::addColumn<QString>("action");       // object text of the menu item
    QTest::newRow("reordered, Copy cell") << true << "Copy c&ell";
    QTest::newRow("smaller, Copy cell") << false << "Copy c&ell";
    QTest::newRow("smaller, Show details") << false << "Show &details";
}

void MainLiveTrafficTest::rowMenuWithTheListReplaced() {
    QFETCH(bool, keepsTheMessage);
    QFETCH(QString, action);
    MainWindowFixture f;
    f.folder.writeStore(manyMessages(300, "MSG", "Subject"));
    child<QPushButton>(f.dialog.get(), "refreshButton")->click();
    f.dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.dialog.get()));
    QApplication::clipboard()->setText(QStringLiteral("untouched"));
    QTableView* list = f.dialog->listView();
    const int row = f.model().rowOfMessage("MSG00000");
    const QModelIndex index = f.model().index(row, 4);
    list->setCurrentIndex(index);

    bool triggered = false;
    QTimer::singleShot(0, this, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu != nullptr);
        // The store changes while the menu is open.
        QList<StoreMessage> messages = manyMessages(300, "MSG", "Subject");
        if (keepsTheMessage)
            std::reverse(messages.begin(), messages.end());
        else
            messages = messages.mid(200);
        f.folder.writeStore(messages);
        f.dialog->reloadMessageList();
        for (QAction* item : menu->actions())
            if (item->text() == action) {
                item->trigger();
                triggered = true;
            }
        menu->close();
    });
    emit list->customContextMenuRequested(list->visualRect(index).center());
    QVERIFY(triggered);
    if (keepsTheMessage) {
        // The same message, wherever its row is now.
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("Subject 0"));
        QVERIFY(f.ui.messages.isEmpty());
    } else {
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("untouched"));
        QCOMPARE(f.ui.messages.size(), 1);
        QCOMPARE(f.ui.messages[0].caption, QStringLiteral("Message gone"));
        QCOMPARE(f.driver.unexpected, 0); // no details window for another message
    }
}

void MainLiveTrafficTest::slowReadsNeverStarveTheList() {
    // A store that takes longer to read than the window waits between looks
    // (a large mailbox, a slow card): the intervals are made short instead
    // of the store large.
    MainWindowFixture f;
    f.folder.writeStore(manyMessages(20000, "MSG", "Subject"));
    child<QPushButton>(f.dialog.get(), "refreshButton")->click();
    LiveStore* live = f.dialog->liveStore();
    live->setIntervals(1, 1, 1);
    const int readsBefore = live->readsStarted();
    QVERIFY(appendTo(registryPath(f.folder), indexLine("ARRIVED1", "Arrived")));
    QTRY_VERIFY_WITH_TIMEOUT(f.model().rowOfMessage("ARRIVED1") >= 0, 20000);
    QTRY_VERIFY_WITH_TIMEOUT(!live->reading(), 20000);
    // One change: a read or two, then none while nothing changes.
    const int reads = live->readsStarted() - readsBefore;
    QVERIFY2(reads <= 3, qPrintable(QString::number(reads)));
    QTest::qWait(300);
    QCOMPARE(live->readsStarted() - readsBefore, reads);
}

void MainLiveTrafficTest::unreadableStoreIsTriedAgain() {
    MainWindowFixture f;
    const QString index = registryPath(f.folder);
    const QFile::Permissions permissions = QFile::permissions(index);
    QVERIFY(QFile::setPermissions(index, QFileDevice::Permissions()));
    if (QFile probe(index); probe.open(QIODevice::ReadOnly))
        QSKIP("file permissions do not bind this user");
    child<QPushButton>(f.dialog.get(), "refreshButton")->click();
    QCOMPARE(f.model().rowCount(), 0);
    f.dialog->liveStore()->setIntervals(10, 20, 10);
    // Readable again: a permission changes no time a stamp holds.
    QVERIFY(QFile::setPermissions(index, permissions));
    QTRY_VERIFY_WITH_TIMEOUT(f.model().rowCount() > 0, 5000);
}

void MainLiveTrafficTest::wholeSelectionKeptThroughARefresh() {
    MainWindowFixture f;
    f.folder.writeStore(manyMessages(5000, "MSG", "Subject"));
    child<QPushButton>(f.dialog.get(), "refreshButton")->click();
    f.dialog->listView()->selectAll();
    QVERIFY(appendTo(registryPath(f.folder), indexLine("ARRIVED1", "Arrived")));
    child<QPushButton>(f.dialog.get(), "refreshButton")->click();
    const QItemSelection selection = f.dialog->listView()->selectionModel()->selection();
    QCOMPARE(f.dialog->listView()->selectionModel()->selectedRows().size(), 5000);
    QVERIFY2(selection.size() <= 2, qPrintable(QString::number(selection.size())));
    QVERIFY(!f.dialog->listView()->selectionModel()->isRowSelected(
        f.model().rowOfMessage("ARRIVED1"), {}));
}

void MainLiveTrafficTest::markAllSeenClearsTheBoldRows() {
    MainWindowFixture f;
    QVERIFY(appendTo(registryPath(f.folder), indexLine("ARRIVED1", "Arrived")));
    child<QPushButton>(f.dialog.get(), "refreshButton")->click();
    QVERIFY(f.model().isNew(f.model().rowOfMessage("ARRIVED1")));
    QVERIFY(child<QLabel>(f.dialog.get(), "statusLabel")->text().contains(QStringLiteral("1 new")));
    f.dialog->show();
    f.dialog->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.dialog.get()));
    QTest::keyClick(f.dialog->listView(), Qt::Key_M, Qt::ControlModifier);
    QCOMPARE(f.model().newRowCount(), 0);
    QVERIFY(!child<QLabel>(f.dialog.get(), "statusLabel")->text().contains(QStringLiteral("new")));
}

QTEST_MAIN(MainLiveTrafficTest)
#include "tst_main_live_traffic.moc"
