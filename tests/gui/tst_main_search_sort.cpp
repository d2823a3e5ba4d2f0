// Sorting by a header click (a view order only) and the search field, with
// the reports taking exactly the rows found, in list order.

#include <QCheckBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableView>
#include <QTest>

#include "gui/reports/csv_file_dialog.h"
#include "gui/reports/report_commands.h"
#include "main_window_fixture.h"

using namespace corvane;
using namespace corvane::gui;
using namespace corvane::testing;

namespace {

// Clicks the middle of a column's header with simulated mouse events, so the sort takes the same
// road as a user's click. The window must be shown first, since the position comes from the
// header's layout.
void clickHeader(QTableView* view, int column) {
    QHeaderView* header = view->horizontalHeader();
    // The section's left edge plus half its width, in the viewport's coordinates: a section at 43
    // that is 107 wide is clicked at 43 + 53 = 96. The middle keeps clear of the edges, where a
    // press would begin to resize the column.
    const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                    header->height() / 2);
    // The click goes to the viewport, because a scroll area takes its mouse events there and not
    // on the header widget itself.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
}

// Gives an empty array both for an empty file and for one that cannot be opened. Splitting that
// yields a single part, so the caller's check of the line count fails before any line is indexed.
QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Each test builds a MainWindowFixture of its own, so no sort order, search text or setting passes
// from one to the next. They drive the widgets by object name and compare the subjects shown.
// Where a dialog or a question will come, its step or answer is queued before the click that
// brings it up.
class MainSearchSortTest : public QObject {
    Q_OBJECT
  private slots:
    void headerClicksSortBothWaysAndBack_data();
    void headerClicksSortBothWaysAndBack();
    void sortOrderSurvivesFilterChanges();
    void searchNarrowsAsTyped();
    void ctrlFAndEnterInTheSearchField();
    void reportsTakeTheRowsFoundInListOrder();
    void emptyIcs309IsOneFormPage();
};

// A row holds the column and the subjects expected after the first and the second click. The
// descending lists are written out because they are not simply the ascending ones reversed:
// senders that compare equal keep their list order both ways.
void MainSearchSortTest::headerClicksSortBothWaysAndBack_data() {
    QTest::addColumn<int>("column");
    QTest::addColumn<QStringList>("ascending");
    QTest::addColumn<QStringList>("descending");
    const QString outgoing = QStringLiteral("Outgoing"), net = QStringLiteral("Net check-in"),
                  shelter = QStringLiteral("Shelter status"),
                  supply = QStringLiteral("Supply request");
    // List order (time): Outgoing, Net check-in, Shelter status, Supply request.
    QTest::newRow("Log") << 0
                         << QStringList{net, outgoing, supply, shelter} // Inbox, Outbox, Read, Sent
                         << QStringList{shelter, supply, outgoing, net};
    // Ascending time is the list order already, so here the first click changes no row and the
    // header's arrow is the only sign of it.
    QTest::newRow("Time") << 1 << QStringList{outgoing, net, shelter, supply}
                          << QStringList{supply, shelter, net, outgoing};
    // Letter case ignored: K1ABC < k1abc@example.org < N0CALL; equal senders keep list order.
    QTest::newRow("From") << 2 << QStringList{supply, net, outgoing, shelter}
                          << QStringList{outgoing, shelter, net, supply};
    QTest::newRow("Subject") << 4 << QStringList{net, outgoing, shelter, supply}
                             << QStringList{supply, shelter, outgoing, net};
}

// Clicks one header three times: ascending, descending, then back to the list order with no arrow.
void MainSearchSortTest::headerClicksSortBothWaysAndBack() {
    QFETCH(int, column);
    QFETCH(QStringList, ascending);
    QFETCH(QStringList, descending);
    MainWindowFixture f;
    f.dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.dialog.get()));
    // Taken before any click, so the third click is measured against what the window really showed
    // at the start.
    const QStringList listOrder = f.subjects();
    QHeaderView* header = f.dialog->listView()->horizontalHeader();
    QVERIFY(!header->isSortIndicatorShown());

    clickHeader(f.dialog->listView(), column);
    QCOMPARE(f.subjects(), ascending);
    QVERIFY(header->isSortIndicatorShown());
    QCOMPARE(header->sortIndicatorSection(), column);
    QCOMPARE(header->sortIndicatorOrder(), Qt::AscendingOrder);

    clickHeader(f.dialog->listView(), column);
    QCOMPARE(f.subjects(), descending);
    QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);

    // The third click ends the sort instead of starting again with ascending.
    clickHeader(f.dialog->listView(), column);
    QCOMPARE(f.subjects(), listOrder);
    QVERIFY(!header->isSortIndicatorShown());

    // A view order only: the ordering key stays and nothing is written or logged.
    QCOMPARE(f.settings.listSortKey, 1);
    // The one count is the load of 4 entries at the start. A sort that read the store again would
    // add another.
    QCOMPARE(f.log.counts(), QList<int>{4});
    // Exit is the road that saves the settings, so the file is read after it: a sort that had
    // changed the key would show up there.
    child<QPushButton>(f.dialog.get(), "exitButton")->click();
    QCOMPARE(f.folder.readConfig()->listSortKey, 1);
}

// Rows that come in later must take their place in the sort chosen, not be added at the end.
void MainSearchSortTest::sortOrderSurvivesFilterChanges() {
    MainWindowFixture f;
    f.dialog->show();
    clickHeader(f.dialog->listView(), 1);
    clickHeader(f.dialog->listView(), 1); // newest first
    // Drafts adds a fifth row. It is the newest message, so with the newest first it must stand at
    // the top.
    child<QCheckBox>(f.dialog.get(), "draftsCheck")->click();
    QCOMPARE(f.subjects(),
             (QStringList{QStringLiteral("Draft report"), QStringLiteral("Supply request"),
                          QStringLiteral("Shelter status"), QStringLiteral("Net check-in"),
                          QStringLiteral("Outgoing")}));
    child<QPushButton>(f.dialog.get(), "refreshButton")->click();
    // The first row is enough to tell: a fall back to the list order would put Outgoing there.
    QCOMPARE(f.subjects().first(), QStringLiteral("Draft report"));
}

// The rows follow the text without Enter being pressed, and a search covers several columns.
void MainSearchSortTest::searchNarrowsAsTyped() {
    MainWindowFixture f;
    f.dialog->show();
    auto* search = child<QLineEdit>(f.dialog.get(), "searchEdit");
    auto* status = child<QLabel>(f.dialog.get(), "statusLabel");
    search->setFocus();
    QTest::keyClicks(search, QStringLiteral("k1"));
    // "k1abc@example.org" (From) and "K1ABC" (From), letter case ignored.
    QCOMPARE(f.subjects(),
             (QStringList{QStringLiteral("Net check-in"), QStringLiteral("Supply request")}));
    // These keys are added to the two typed before, which makes "k1abc@". The sender written as
    // plain K1ABC has no @ and drops out.
    QTest::keyClicks(search, QStringLiteral("abc@"));
    QCOMPARE(f.subjects(), QStringList{QStringLiteral("Net check-in")});
    // The total of 8 is larger than the 4 rows shown without a search, so it counts messages
    // outside the folders ticked as well.
    QVERIFY(status->text().startsWith(QStringLiteral("1 of 8 messages")));
    QVERIFY(status->text().contains(
        QStringLiteral(" \u00b7 search \u201ck1abc@\u201d \u00b7 updated ")));
    // The To column, as joined.
    search->setText(QStringLiteral("w1aw;ops"));
    // The text found runs across the semicolon, so the column is searched as one string and not
    // recipient by recipient.
    QCOMPARE(f.subjects(), QStringList{QStringLiteral("Shelter status")});
    // An empty field means no search: the 4 rows return and the status line no longer speaks of
    // one.
    search->clear();
    QCOMPARE(f.model().rowCount(), 4);
    QVERIFY(!status->text().contains(QStringLiteral("search")));
    // The search is not a setting: nothing of it is stored, and typing does not fill the log.
    QCOMPARE(f.log.counts(), QList<int>{4});
}

void MainSearchSortTest::ctrlFAndEnterInTheSearchField() {
    MainWindowFixture f;
    f.dialog->show();
    f.dialog->activateWindow();
    // Without an active window there is no focus widget to ask for, and the shortcut may not fire.
    QVERIFY(QTest::qWaitForWindowActive(f.dialog.get()));
    auto* search = child<QLineEdit>(f.dialog.get(), "searchEdit");
    search->setText(QStringLiteral("status"));
    // The focus is moved away first, so that Ctrl+F has to bring it back. Exit is also the button
    // Enter must not reach.
    child<QPushButton>(f.dialog.get(), "exitButton")->setFocus();
    QTest::keyClick(f.dialog.get(), Qt::Key_F, Qt::ControlModifier);
    QCOMPARE(QApplication::focusWidget(), search);
    // The old text is selected whole, so the next key typed replaces it.
    QCOMPARE(search->selectedText(), QStringLiteral("status"));
    // Enter goes to the rows found; it does not end the program through Exit.
    QTest::keyClick(search, Qt::Key_Return);
    QVERIFY(f.dialog->isVisible());
    // A dialog still running has the result 0, but so has a rejected one. That is why the window
    // must also be visible.
    QCOMPARE(f.dialog->result(), 0);
    QCOMPARE(QApplication::focusWidget(), f.dialog->listView());
    // The first row found becomes the current one, so the arrow keys go on from there.
    QCOMPARE(f.dialog->listView()->currentIndex().row(), 0);
}

// A report follows the search but not the header sort. The view is therefore set to the reverse of
// the list order, so that the two cannot be mistaken for each other.
void MainSearchSortTest::reportsTakeTheRowsFoundInListOrder() {
    MainWindowFixture f([](ProgramSettings& s) { s.timeMode = 1; });
    f.dialog->show();
    clickHeader(f.dialog->listView(), 1);
    clickHeader(f.dialog->listView(), 1); // the view shows newest first
    child<QLineEdit>(f.dialog.get(), "searchEdit")->setText(QStringLiteral("n0call"));
    QCOMPARE(f.subjects(),
             (QStringList{QStringLiteral("Shelter status"), QStringLiteral("Outgoing")}));

    const QString path = f.folder.path() + QStringLiteral("found.csv");
    QString note;
    // Queued before the click, because the dialog is modal and click() returns only once it has
    // closed. The note is copied out and compared afterwards: a failed QCOMPARE in here would
    // leave the lambda, not the test.
    f.driver.then([&](QDialog* d) {
        note = child<QLabel>(d, "searchNoteLabel")->text();
        child<QLineEdit>(d, "csvPathEdit")->setText(path);
        child<QCheckBox>(d, "openAfterCheck")->setChecked(false);
        child<QPushButton>(d, "createFileButton")->click();
    });
    child<QPushButton>(f.dialog.get(), "csvButton")->click();
    QCOMPARE(f.driver.unexpected, 0);
    QCOMPARE(note, QStringLiteral("The list is searched for \u201cn0call\u201d: only the 2 "
                                  "messages found go into the report."));
    QCOMPARE(f.ui.messages.size(), 1);
    QCOMPARE(f.ui.messages[0].text, QStringLiteral("Wrote 2 entries to %1").arg(path));
    const QList<QByteArray> lines = fileBytes(path).split('\n');
    QCOMPARE(lines.size(), 4); // header, two rows, and the empty rest after the last CR LF
    // List order (oldest first), not the view's.
    QVERIFY(lines[1].contains("Outgoing"));
    QVERIFY(lines[2].contains("Shelter status"));

    // Nothing found: the command asks before any dialog.
    child<QLineEdit>(f.dialog.get(), "searchEdit")->setText(QStringLiteral("no such words"));
    // The answer must be waiting before the click, since the question is asked within it.
    f.ui.messageAnswers.enqueue(QMessageBox::No);
    child<QPushButton>(f.dialog.get(), "csvButton")->click();
    QCOMPARE(f.ui.messages.size(), 2);
    QCOMPARE(f.ui.messages[1].text, QStringLiteral("No message matches the folders, dates and "
                                                   "search text chosen. Write an empty report?"));
    // No step is queued for a dialog here, so the count staying at 0 shows that none opened after
    // the answer No.
    QCOMPARE(f.driver.unexpected, 0);
}

// Answering Yes to the same question must give a complete form of one page, even with no entries
// in it.
void MainSearchSortTest::emptyIcs309IsOneFormPage() {
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext is not installed");
    MainWindowFixture f;
    // Names the built-in PDF engine, so the text and page count read below are those of its
    // output.
    f.dialog->setIcs309Choices(
        Ics309Choices{{}, std::chrono::milliseconds(60000), PdfEngine::Builtin});
    child<QLineEdit>(f.dialog.get(), "searchEdit")->setText(QStringLiteral("no such words"));
    f.ui.messageAnswers.enqueue(QMessageBox::Yes);
    const QString pdf = f.folder.path() + QStringLiteral("empty.pdf");
    QString note;
    // The first of two steps, taken in the order the windows appear: this one fills in the report
    // dialog, the next meets the progress window.
    f.driver.then([&](QDialog* d) {
        note = child<QLabel>(d, "searchNoteLabel")->text();
        child<QLineEdit>(d, "pdfPathEdit")->setText(pdf);
        child<QCheckBox>(d, "openAfterCheck")->setChecked(false);
        child<QPushButton>(d, "generateButton")->click();
    });
    f.driver.then([](QDialog*) {}); // the progress window, left to finish
    child<QPushButton>(f.dialog.get(), "ics309Button")->click();

    QCOMPARE(f.ui.messages.first().text,
             QStringLiteral("No message matches the folders, dates and search text chosen. Write "
                            "an empty report?"));
    QCOMPARE(note, QStringLiteral("The list is searched for \u201cno such words\u201d: only the 0 "
                                  "messages found go into the report."));
    QCOMPARE(f.ui.messages.last().caption, QStringLiteral("Success"));
    QProcess pdftotext;
    // The "-" makes pdftotext write the text to standard output instead of a file.
    pdftotext.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    QVERIFY(pdftotext.waitForFinished(30000));
    const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput());
    QVERIFY2(text.contains(QStringLiteral("COMMUNICATIONS LOG")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("Page 1 of 1")), qPrintable(text));
    // pdftotext ends a page with a form feed, so counting them counts the pages.
    QCOMPARE(text.count(QLatin1Char('\f')), 1); // one page
}

QTEST_MAIN(MainSearchSortTest)
#include "tst_main_search_sort.moc"
