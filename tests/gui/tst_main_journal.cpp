// The journal in the main window, from the keyboard: Ctrl+N logs a phone
// call, the entry is listed with the messages in time order behind its own
// "Journal" box, a note written in its details follows the subject in the
// ICS-309, and its earlier version is shown.

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "core/datetime/date_format.h"
#include "core/ics309/ics309_document.h"
#include "core/journal/journal.h"
#include "core/run/ics309_plan.h"
#include "gui/dialogs/journal_entry_dialog.h"
#include "gui/main/live_store.h"
#include "gui/main/store_watcher.h"
#include "main_window_fixture.h"

using namespace corvane;
using namespace corvane::gui;
using namespace corvane::testing;

class MainJournalTest : public QObject {
    Q_OBJECT
  private slots:
    void entryTypedAppearsInTheListAndTheReport();
    void entryWrittenElsewhereIsShownWithoutRefresh();
};

namespace {

int rowOf(const MainWindowFixture& f, const QString& subject) {
    return f.subjects().indexOf(subject);
}

} // namespace

void MainJournalTest::entryTypedAppearsInTheListAndTheReport() {
    MainWindowFixture f;
    f.dialog->show();
    f.dialog->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.dialog.get()));
    const int messages = f.model().rowCount();
    const std::string journalPath = Journal::pathIn(f.settings.programFolder);
    QVERIFY(!QFile::exists(QString::fromStdString(journalPath))); // nothing made by a start

    bool sawEntryDialog = false;
    f.driver.then([&](QDialog* d) {
        sawEntryDialog = qobject_cast<CJournalEntryDialog*>(d) != nullptr;
        QCOMPARE(d->windowTitle(), QStringLiteral("New journal entry"));
        d->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(d));
        // From the time on, field after field with Tab.
        d->findChild<QLineEdit*>(QStringLiteral("timeEdit"))->setFocus();
        const auto type = [d](const QString& text) { QTest::keyClicks(d->focusWidget(), text); };
        const auto key = [d](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
            QTest::keyClick(d->focusWidget(), k, m);
        };
        key(Qt::Key_A, Qt::ControlModifier);
        type(QStringLiteral("2024-03-18 09:00"));
        key(Qt::Key_Tab);
        key(Qt::Key_Down); // direction: out
        key(Qt::Key_Tab);
        key(Qt::Key_Down); // method: phone
        key(Qt::Key_Tab);
        type(QStringLiteral("N0CALL"));
        key(Qt::Key_Tab);
        type(QStringLiteral("County EM"));
        key(Qt::Key_Tab);
        type(QStringLiteral("Generator fuel"));
        QTest::keyClick(d->focusWidget(), Qt::Key_Return);
    });
    QTest::keyClick(f.dialog.get(), Qt::Key_N, Qt::ControlModifier);
    QVERIFY(sawEntryDialog);
    QCOMPARE(f.driver.unexpected, 0);

    // Listed in time order among the messages, in its own folder.
    QCOMPARE(f.model().rowCount(), messages + 1);
    const int row = rowOf(f, QStringLiteral("Generator fuel"));
    QVERIFY(row >= 0);
    QCOMPARE(f.rows().at(row),
             QStringLiteral("Journal|2024-03-18 09:00|N0CALL|County EM|Generator fuel"));
    QVERIFY(f.model().entryAt(row - 1)->dateTime <= f.model().entryAt(row)->dateTime);
    QVERIFY(row + 1 >= f.model().rowCount() ||
            f.model().entryAt(row)->dateTime <= f.model().entryAt(row + 1)->dateTime);
    {
        Journal journal(journalPath);
        QCOMPARE(journal.open(false), JournalState::Writable);
        const auto entries = journal.entries();
        QCOMPARE(entries.size(), std::size_t{1});
        QCOMPARE(entries[0].method, JournalMethod::Phone);
        QCOMPARE(entries[0].direction, JournalDirection::Out);
        // Typed in New York's time in March (EDT): kept in UTC.
        QCOMPARE(QString::fromStdString(formatEntryTime(entries[0].time, 1)),
                 QStringLiteral("2024-03-18 13:00Z"));
    }

    // Its box hides it, and shows it again.
    auto* journalBox = f.dialog->findChild<QCheckBox*>(QStringLiteral("journalCheck"));
    QVERIFY(journalBox);
    journalBox->click();
    QCOMPARE(f.model().rowCount(), messages);
    QVERIFY(!f.settings.showJournal);
    journalBox->click();
    QCOMPARE(f.model().rowCount(), messages + 1);

    // A note written in the details, saved from the keyboard.
    f.driver.then([&](QDialog* d) {
        d->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(d));
        auto* note = d->findChild<QPlainTextEdit*>(QStringLiteral("noteEdit"));
        QVERIFY(note && !note->isReadOnly());
        note->setFocus();
        QTest::keyClicks(note, QStringLiteral("40 gal promised"));
        auto* save = d->findChild<QPushButton*>(QStringLiteral("saveNoteButton"));
        QVERIFY(save);
        save->setFocus();
        QTest::keyClick(save, Qt::Key_Space);
    });
    QTableView* list = f.dialog->listView();
    list->setFocus();
    list->setCurrentIndex(f.model().index(rowOf(f, QStringLiteral("Generator fuel")), 0));
    QTest::keyClick(list, Qt::Key_Return);
    QCOMPARE(f.driver.unexpected, 0);

    const std::string document = buildIcs309Document(f.dialog->messageList(), f.settings);
    QVERIFY(document.find("Generator fuel \u2014 40 gal promised") != std::string::npos);

    // The details show the version before the note.
    QString history;
    f.driver.then([&](QDialog* d) {
        auto* edit = d->findChild<QPlainTextEdit*>(QStringLiteral("historyEdit"));
        history = edit != nullptr ? edit->toPlainText() : QString();
        d->reject();
    });
    list->setCurrentIndex(f.model().index(rowOf(f, QStringLiteral("Generator fuel")), 0));
    QTest::keyClick(list, Qt::Key_Return);
    QVERIFY2(history.contains(QStringLiteral("phone: N0CALL")), qPrintable(history));
    QVERIFY(!history.contains(QStringLiteral("40 gal")));
}

// corvane-cli journal add while the window is open: the entry is listed as
// the store's own new messages are, and the window's own reads of the
// journal never set off another read.
void MainJournalTest::entryWrittenElsewhereIsShownWithoutRefresh() {
    MainWindowFixture f;
    f.dialog->liveStore()->setIntervals(20, 100, 50);
    f.dialog->journalWatcher()->setIntervals(20, 100);
    f.dialog->show();
    const int messages = f.model().rowCount();
    const std::string journalPath = Journal::pathIn(f.settings.programFolder);

    JournalEntry entry;
    entry.time = 63909000000.0;
    entry.from = "EOC NET";
    entry.to = "N0CALL";
    entry.subject = "Logged from the command line";
    {
        Journal other(journalPath); // another program's connection
        QCOMPARE(other.open(true), JournalState::Writable);
        QVERIFY(other.add(entry));
    }
    QTRY_COMPARE_WITH_TIMEOUT(f.model().rowCount(), messages + 1, 10000);
    QVERIFY(rowOf(f, QStringLiteral("Logged from the command line")) >= 0);

    // Then quiet: the window's reading leaves the journal's files as they were.
    QTRY_VERIFY_WITH_TIMEOUT(!f.dialog->liveStore()->reading(), 10000);
    const int reads = f.dialog->liveStore()->readsStarted();
    QTest::qWait(600);
    QCOMPARE(f.dialog->liveStore()->readsStarted(), reads);

    // An edit made elsewhere too.
    {
        Journal other(journalPath);
        QCOMPARE(other.open(false), JournalState::Writable);
        entry.id = 1;
        entry.subject = "Edited from the command line";
        QVERIFY(other.edit(entry));
    }
    QTRY_VERIFY_WITH_TIMEOUT(rowOf(f, QStringLiteral("Edited from the command line")) >= 0, 10000);
    QCOMPARE(f.model().rowCount(), messages + 1);
}

QTEST_MAIN(MainJournalTest)
#include "tst_main_journal.moc"
