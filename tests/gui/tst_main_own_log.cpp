// The window's activity log is a file of Corvane's own: a link planted at
// LogFile.txt (to the store's index, or a hard link to it) is never followed,
// emptied or written. The window starts with the log left off, the store keeps
// every byte, and no log line feeds the live list a change to reread.

#include <filesystem>

#include <QFile>
#include <QTest>

#include "core/log/activity_log.h"
#include "gui/main/main_dialog.h"
#include "gui_test_support.h"

using namespace corvane;
using namespace corvane::gui;
using namespace corvane::testing;

class MainOwnLogTest : public QObject {
    Q_OBJECT
  private slots:
    void cleanup() { closeActivityLog(); }
    void linkedLogLeavesStoreUnchanged_data();
    void linkedLogLeavesStoreUnchanged();
};

void MainOwnLogTest::linkedLogLeavesStoreUnchanged_data() {
    QTest::addColumn<bool>("hardLink");
    QTest::newRow("symbolic link to Registry.txt") << false;
    QTest::newRow("hard link to Registry.txt") << true;
}

void MainOwnLogTest::linkedLogLeavesStoreUnchanged() {
    QFETCH(bool, hardLink);
    TempProgramFolder folder;
    FakeUiServices ui;
    LogCapture log;
    const QString registry = folder.installFolder() + QStringLiteral("/N0CALL/Data/Registry.txt");
    QFile file(registry);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    QVERIFY(!before.isEmpty());
    QFile::remove(folder.logPath());
    if (hardLink)
        std::filesystem::create_hard_link(registry.toStdString(), folder.logPath().toStdString());
    else
        QVERIFY(QFile::link(registry, folder.logPath()));

    ProgramSettings settings = folder.freshSettings();
    CMainDialog dialog(settings);
    ModalDriver driver;
    QVERIFY(dialog.initialise());
    QCOMPARE(log.counts(), QList<int>{4});
    // Past one look of the live list: a log line written into the store would
    // have been taken for new traffic and reread, again and again.
    QTest::qWait(2500);
    QCOMPARE(log.counts(), QList<int>{4});
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
}

QTEST_MAIN(MainOwnLogTest)
#include "tst_main_own_log.moc"
