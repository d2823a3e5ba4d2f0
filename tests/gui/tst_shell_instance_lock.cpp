// One window per program folder: the second one is told and may quit or go
// on; a lock left by a program that has ended is taken over.

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include "gui/shell/instance_lock.h"
#include "gui_test_support.h"

using namespace corvane;
using namespace corvane::gui;
using namespace corvane::testing;

// Checks how ProgramFolderLock and claimProgramFolder treat a program folder that is held,
// abandoned or impossible to lock. The locks work on temporary folders and real files, while
// FakeUiServices takes the place of the message box: a test queues its answers first and
// afterwards reads which messages were asked. The fake must therefore exist before a folder is
// claimed. Several locks in this one process play the competing windows.
class InstanceLockTest : public QObject {
    Q_OBJECT
  private slots:
    void secondInstanceIsTold_data();
    void secondInstanceIsTold();
    void staleLockIsTakenOver();
    void unwritableFolderDoesNotStopTheRun();
};

void InstanceLockTest::secondInstanceIsTold_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("goesOn");
    QTest::newRow("Quit") << int(QMessageBox::Close) << false;
    QTest::newRow("Go on") << int(QMessageBox::Ignore) << true;
    QTest::newRow("Escape or Enter: the default, Quit") << -1 << false;
}

void InstanceLockTest::secondInstanceIsTold() {
    QFETCH(int, answer);
    QFETCH(bool, goesOn);
    QTemporaryDir folder;
    ProgramFolderLock first(folder.path());
    QCOMPARE(first.tryLock(), ProgramFolderLock::Outcome::Locked);
    QVERIFY(QFile::exists(folder.path() + QStringLiteral("/corvane.lock")));

    FakeUiServices ui;
    // The -1 row queues nothing, so the box gets no chosen button and the claim must come out as
    // Quit does.
    if (answer >= 0)
        ui.messageAnswers.enqueue(QMessageBox::StandardButton(answer));
    ProgramFolderLock second(folder.path());
    QCOMPARE(claimProgramFolder(second, nullptr), goesOn);
    QCOMPARE(ui.messages.size(), 1);
    QCOMPARE(ui.messages[0].caption, QStringLiteral("Corvane is already running"));
    QVERIFY(ui.messages[0].text.startsWith(
        QStringLiteral("Another Corvane (process %1) is running on the program folder ")
            .arg(QCoreApplication::applicationPid())));
    QCOMPARE(ui.messages[0].buttons,
             (QStringList{QStringLiteral("Go on"), QStringLiteral("Quit")}));
    // Quit asks the running window to come forward; it takes the request.
    const QString request = folder.path() + QStringLiteral("/corvane.raise");
    // With Close, goesOn is false and the request file must be there; with Ignore it must be
    // absent.
    QCOMPARE(QFile::exists(request), !goesOn);
    QWidget running;
    raiseOnRequest(&running, folder.path());
    if (!goesOn) {
        // The second claim's request is cleared first, so the third claim makes its own while the
        // running widget is already listening. QTRY_VERIFY keeps the event loop turning until the
        // file has been taken.
        QFile::remove(request);
        ProgramFolderLock third(folder.path());
        ui.messageAnswers.enqueue(QMessageBox::Close);
        QVERIFY(!claimProgramFolder(third, nullptr));
        QTRY_VERIFY(!QFile::exists(request));
    }
}

void InstanceLockTest::staleLockIsTakenOver() {
    QTemporaryDir folder;
    const QString path = folder.path() + QStringLiteral("/corvane.lock");
    // A lock file as a program that has since ended left it: its process id
    // is one that no longer runs.
    QProcess ended;
    ended.start(QStringLiteral("true"), {});
    QVERIFY(ended.waitForFinished());
    // QProcess gives 0 as the id when no program is running; 999999 is written in that case.
    const qint64 deadPid = ended.processId() > 0 ? ended.processId() : 999999;
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::number(deadPid) + '\n');
    file.close();

    FakeUiServices ui;
    ProgramFolderLock lock(folder.path());
    QVERIFY(claimProgramFolder(lock, nullptr));
    QVERIFY(ui.messages.isEmpty());
    QCOMPARE(lock.holderProcess(), QCoreApplication::applicationPid()); // ours now
}

void InstanceLockTest::unwritableFolderDoesNotStopTheRun() {
    FakeUiServices ui;
    // No lock file can be made in a folder that doesn't exist, yet the claim succeeds without a
    // message.
    ProgramFolderLock lock(QStringLiteral("/nonexistent-folder/for/corvane"));
    QVERIFY(claimProgramFolder(lock, nullptr));
    QVERIFY(ui.messages.isEmpty());
}

QTEST_MAIN(InstanceLockTest)
#include "tst_shell_instance_lock.moc"
