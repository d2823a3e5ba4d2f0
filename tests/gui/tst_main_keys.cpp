// The main window from the keyboard: what Enter and Escape do where, Home and
// End in the list, sorting without a mouse, a message's details, copying rows,
// and a name for every control a screen reader reaches.

#include <functional>

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTest>

#include "core/datetime/date_serial.h"
#include "gui/main/message_details_dialog.h"
#include "main_window_fixture.h"

using namespace corvane;
using namespace corvane::gui;
using namespace corvane::testing;

// Keys and clicks go to a main window made by MainWindowFixture, and the tests then read the list
// model, the settings, the clipboard or the dialog that opened. Every test has a fixture of its
// own, so sorting, selection and settings do not carry over. Tests that send input call showActive
// first, because keyboard focus depends on an active window. Where a key or click opens a dialog,
// a callback is queued in f.driver beforehand; it copies what it sees into locals and closes the
// dialog, so that the input call can return.
class MainKeysTest : public QObject {
    Q_OBJECT
  private slots:
    void enterAndEscape_data();
    void enterAndEscape();
    void homeAndEndStayInTheColumn();
    void keyboardSorts();
    void detailsShowTheWholeMessage();
    void copyRowsAndCell();
    void everyFocusableControlHasAName();
    void statusLineNamesTheZone();
};

namespace {

// QVERIFY expands to a bare return, so this helper must return void. A failed wait is recorded as
// a failure of the running test, but leaves only this function.
void showActive(MainWindowFixture& f) {
    f.dialog->show();
    f.dialog->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.dialog.get()));
}

} // namespace

// QTest pairs this with enterAndEscape by the _data suffix and runs that test once per row. Names
// and types of the columns must agree with the QFETCH lines there.
void MainKeysTest::enterAndEscape_data() {
    QTest::addColumn<QString>("focus"); // object name of the focused control
    QTest::addColumn<QString>("text");  // typed into it first (line edits)
    // Rows cast their Qt::Key to int because QTest checks the type of each value against its
    // column at run time.
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("ends");      // the window closes
    QTest::addColumn<QString>("dialog"); // the title of a window opened, or empty
    QTest::newRow("Enter in the call sign sets it")
        << "callSignEdit"
        << "ve3xyz" << int(Qt::Key_Return) << false << "";
    QTest::newRow("Enter on a row shows its details")
        << "messageList"
        << "" << int(Qt::Key_Return) << false << "Message details";
    // This row and the next differ only in the text: Escape first empties a filled search and
    // leaves the window open, and closes it when there is nothing to clear.
    QTest::newRow("Escape in a search with text clears it")
        << "searchEdit"
        << "shelter" << int(Qt::Key_Escape) << false << "";
    QTest::newRow("Escape in an empty search closes") << "searchEdit"
                                                      << "" << int(Qt::Key_Escape) << true << "";
    QTest::newRow("Enter on Exit ends") << "exitButton"
                                        << "" << int(Qt::Key_Return) << true << "";
    // A check box toggles on Space and leaves Enter to the window around it.
    QTest::newRow("Enter in a folder box ends") << "inboxCheck"
                                                << "" << int(Qt::Key_Return) << true << "";
    QTest::newRow("Escape in the list closes") << "messageList"
                                               << "" << int(Qt::Key_Escape) << true << "";
}

void MainKeysTest::enterAndEscape() {
    QFETCH(QString, focus);
    QFETCH(QString, text);
    QFETCH(int, key);
    QFETCH(bool, ends);
    QFETCH(QString, dialog);
    MainWindowFixture f;
    // The store for VE3XYZ must exist before Enter applies that call sign. Typing ve3xyz gives the
    // setting VE3XYZ, and the list then shows the 4 rows of this store.
    f.folder.writeStore(TempProgramFolder::defaultMessages(), QStringLiteral("VE3XYZ"));
    showActive(f);
    auto* widget = f.dialog->findChild<QWidget*>(focus);
    QVERIFY(widget);
    widget->setFocus();
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        // Typed keys are added to what the edit already holds, so it is emptied first.
        edit->clear();
        QTest::keyClicks(edit, text);
    }
    if (widget == f.dialog->listView())
        f.dialog->listView()->setCurrentIndex(f.model().index(1, 0));
    bool detailsShown = false;
    // Only rows that expect a dialog queue a callback. For the others detailsShown stays false,
    // which is what the comparison below wants.
    if (!dialog.isEmpty())
        f.driver.then([&](QDialog* d) {
            detailsShown = d->windowTitle() == dialog;
            d->reject();
        });

    QTest::keyClick(widget, Qt::Key(key));

    QCOMPARE(f.dialog->isVisible(), !ends);
    QCOMPARE(detailsShown, !dialog.isEmpty());
    QCOMPARE(f.driver.unexpected, 0);
    if (focus == QLatin1String("callSignEdit")) {
        // Applied, not saved: the store of the new call sign is listed.
        QCOMPARE(f.settings.callSign, std::string("VE3XYZ"));
        QCOMPARE(f.folder.readConfig()->callSign, std::string("N0CALL"));
        QCOMPARE(f.model().rowCount(), 4);
    }
    if (focus == QLatin1String("searchEdit") && !text.isEmpty()) {
        QCOMPARE(qobject_cast<QLineEdit*>(widget)->text(), QString());
        QCOMPARE(f.model().rowCount(), 4); // every row again
    }
}

void MainKeysTest::homeAndEndStayInTheColumn() {
    MainWindowFixture f([](ProgramSettings& s) { s.folderMask = 127; });
    showActive(f);
    QTableView* list = f.dialog->listView();
    // If all columns fitted, the scroll bar could not move and the checks on its value would prove
    // nothing.
    list->resize(200, list->height()); // narrower than the columns
    list->setFocus();
    list->setCurrentIndex(f.model().index(2, 0));
    const int across = list->horizontalScrollBar()->value();
    // In a plain QTableView, End goes to the last column of the same row. Here it must go from row
    // 2 to row 6, the last one, and stay in column 0.
    QTest::keyClick(list, Qt::Key_End);
    QCOMPARE(list->currentIndex(), f.model().index(6, 0));
    QCOMPARE(list->horizontalScrollBar()->value(), across);
    QTest::keyClick(list, Qt::Key_Home);
    QCOMPARE(list->currentIndex(), f.model().index(0, 0));
    QCOMPARE(list->horizontalScrollBar()->value(), across);
}

void MainKeysTest::keyboardSorts() {
    MainWindowFixture f([](ProgramSettings& s) { s.folderMask = 127; });
    showActive(f);
    f.dialog->listView()->setFocus();
    // Ctrl+5 sorts by Subject, again descending, a third time back to list order.
    QTest::keyClick(f.dialog.get(), Qt::Key_5, Qt::ControlModifier);
    QStringList sorted = f.subjects();
    QCOMPARE(sorted.first(), QStringLiteral("Draft report"));
    // The digit counts columns from one: Log, Time, From, To, Subject. The cast gives both sides
    // of QCOMPARE the same type.
    QCOMPARE(f.model().sortColumn(), int(MessageListModel::SubjectColumn));
    QVERIFY(f.dialog->listView()->horizontalHeader()->isSortIndicatorShown());
    QTest::keyClick(f.dialog.get(), Qt::Key_5, Qt::ControlModifier);
    QCOMPARE(f.subjects().first(), QStringLiteral("Supply request"));
    QTest::keyClick(f.dialog.get(), Qt::Key_5, Qt::ControlModifier);
    // A sort column of -1 means that no column sorts the list.
    QCOMPARE(f.model().sortColumn(), -1);
    QCOMPARE(f.subjects().first(), QStringLiteral("Outgoing")); // oldest first
}

void MainKeysTest::detailsShowTheWholeMessage() {
    MainWindowFixture f;
    showActive(f);
    // The row of MSG0002: two recipients, one an internet address.
    const int row = f.model().rowOfMessage("MSG0002");
    // A message that is not listed gives a negative row, which must not reach details().
    QVERIFY(row >= 0);
    const MessageDetails details = f.model().details(row, QString());
    QCOMPARE(details.folder, QStringLiteral("Sent Items"));
    QCOMPARE(details.utcTime, QStringLiteral("2024-03-16 09:30Z"));
    // Summer time began on 10 March 2024, so New York is four hours behind: 09:30Z becomes 05:30.
    // Winter time would give 04:30.
    QCOMPARE(details.localTime, QStringLiteral("2024-03-16 05:30 EDT")); // New York, DST in force
    QCOMPARE(details.sender, QStringLiteral("N0CALL"));
    QCOMPARE(details.recipients,
             (QStringList{QStringLiteral("W1AW"), QStringLiteral("ops@example.org")}));
    QCOMPARE(details.subject, QStringLiteral("Shelter status"));
    QCOMPARE(details.messageId, QStringLiteral("MSG0002"));

    // Double click opens the same, read only.
    QString recipients;
    bool readOnly = false;
    f.driver.then([&](QDialog* d) {
        // The texts are copied out before reject(), since the dialog's widgets need not outlive
        // it.
        recipients = child<QPlainTextEdit>(d, "recipientsEdit")->toPlainText();
        readOnly = child<QPlainTextEdit>(d, "recipientsEdit")->isReadOnly() &&
                   child<QLineEdit>(d, "subjectEdit")->isReadOnly();
        d->reject();
    });
    QTableView* list = f.dialog->listView();
    // visualRect() is in viewport coordinates, so the clicks go to the viewport; sent to the list
    // itself they would be off by the header.
    const QPoint cell = list->visualRect(f.model().index(row, 0)).center();
    // The view takes a double click only on the cell it last saw pressed, so a single click on the
    // same cell comes first.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, cell);
    QCOMPARE(recipients, QStringLiteral("W1AW\nops@example.org"));
    QVERIFY(readOnly);
    QVERIFY(f.dialog->isVisible());
}

void MainKeysTest::copyRowsAndCell() {
    // In this time mode the copied times are in UTC, with a Z at the end.
    MainWindowFixture f([](ProgramSettings& s) { s.timeMode = 1; });
    showActive(f);
    QTableView* list = f.dialog->listView();
    list->setFocus();
    list->setCurrentIndex(f.model().index(1, 0)); // Inbox, after the older Outbox row
    // Shift extends the selection from row 1 to row 2, so two rows are copied under the header
    // line.
    QTest::keyClick(list, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(),
             QStringLiteral("Log\tTime\tFrom\tTo\tSubject\n"
                            "Inbox\t2024-03-15 13:04Z\tk1abc@example.org\tALPHA;BRAVO\tNet "
                            "check-in\n"
                            "Sent\t2024-03-16 09:30Z\tN0CALL\tW1AW;ops@example.org\tShelter "
                            "status\n"));
    // A cell alone, and a tab inside a cell never splits a copied row.
    QCOMPARE(f.model().cellText(2, 3), QStringLiteral("W1AW;ops@example.org"));
    f.folder.writeStore({{"T1", "2024/03/15 13:04", "A\tB", "x", "Inbox", {}}});
    // writeStore changes only the files; the model lists the new message after a refresh.
    child<QPushButton>(f.dialog.get(), "refreshButton")->click();
    // Part 0 of the split is the header, so part 1 is the row. The sender's tab has become a
    // space, and the empty To field leaves two tabs side by side before the subject.
    QCOMPARE(f.model().tabSeparatedText({0}).split(QLatin1Char('\n'))[1],
             QStringLiteral("Inbox\t2024-03-15 13:04Z\tA B\t\tx"));
}

void MainKeysTest::everyFocusableControlHasAName() {
    MainWindowFixture f;
    showActive(f);
    QStringList nameless;
    int walked = 0;
    // A lambda that calls itself needs a declared type: with auto its name could not be used
    // inside its own initializer.
    std::function<void(QAccessibleInterface*)> walk = [&](QAccessibleInterface* node) {
        if (node == nullptr)
            return;
        ++walked;
        const QAccessible::State state = node->state();
        // Hidden controls are passed over here, though their children are still walked. A node
        // without an object is reported by its role number.
        if (state.focusable && !state.invisible && node->text(QAccessible::Name).isEmpty())
            nameless.append(node->object() != nullptr ? node->object()->objectName()
                                                      : QString::number(node->role()));
        // The list's cells are many; its header and rows carry their own texts.
        if (node->role() == QAccessible::Table)
            return;
        for (int i = 0; i < node->childCount(); ++i)
            walk(node->child(i));
    };
    walk(QAccessible::queryAccessibleInterface(f.dialog.get()));
    // A walk that ended early would find no nameless control and pass, so a minimum number of
    // visited nodes is required.
    QVERIFY(walked > 30);
    QVERIFY2(nameless.isEmpty(), qPrintable(nameless.join(QStringLiteral(", "))));
    QCOMPARE(mnemonicProblems(f.dialog.get()), QStringList());
}

void MainKeysTest::statusLineNamesTheZone() {
    MainWindowFixture f([](ProgramSettings& s) {
        s.noStartLimit = false;
        s.startLimit = serialFromDate(2024, 3, 3); // " 3-Mar-2024" in the limit edit
    });
    const QString status = child<QLabel>(f.dialog.get(), "statusLabel")->text();
    QVERIFY2(status.contains(QStringLiteral("local time, EST/EDT")), qPrintable(status));
    // The limit edit pads a one-digit day with a space. Put unchanged after another word, "
    // 3-Mar-2024" would leave two spaces in the line.
    QVERIFY2(!status.contains(QStringLiteral("  ")), qPrintable(status));
    QVERIFY2(status.contains(QStringLiteral("updated ")), qPrintable(status));
    // Column 1 is Time, and its header has to name the same zone as the status line.
    QCOMPARE(f.model().headerData(1, Qt::Horizontal).toString(), QStringLiteral("Time (EST/EDT)"));
}

QTEST_MAIN(MainKeysTest)
#include "tst_main_keys.moc"
