// The main window as a window: keyboard moves in and out of the list, and the
// whole of it at 800 x 600 with no clipped text.

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QTest>

#include "main_window_fixture.h"

using namespace corvane;
using namespace corvane::gui;
using namespace corvane::testing;

// Checks the window as a whole rather than its contents: where keys move the focus, whether each
// text has room at 800 x 600, and where the window opens and what it remembers. Sizes and focus
// are those of a real window, so tests that depend on them show it and wait until it is active or
// exposed. The sizes remembered go in through the fixture's settings lambda and come back out
// through the configuration file after Exit.
class MainWindowTest : public QObject {
    Q_OBJECT
  private slots:
    void tabLeavesTheListKeysMoveInIt();
    void fitsEightHundredBySixHundred();
    void opensNoLargerThanTheScreen();
    void remembersSizeAndPlace_data();
    void remembersSizeAndPlace();
};

void MainWindowTest::tabLeavesTheListKeysMoveInIt() {
    // 127 sets every folder bit except 128, that of the other folders, which leaves rows 0 to 6.
    MainWindowFixture f([](ProgramSettings& s) { s.folderMask = 127; }); // 7 rows
    f.dialog->show();
    f.dialog->activateWindow();
    // Without this wait the focus checks below could fail, because focusWidget() reports a widget
    // only while one of the application's windows is active.
    QVERIFY(QTest::qWaitForWindowActive(f.dialog.get()));
    QTableView* list = f.dialog->listView();
    list->setFocus();
    list->setCurrentIndex(f.model().index(0, 2));

    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(list->currentIndex().row(), 1);
    QTest::keyClick(list, Qt::Key_End);
    // The list must go to the last row here. A plain QTableView uses End and Home without Ctrl to
    // move along the row, to its last and first column.
    QCOMPARE(list->currentIndex().row(), 6);
    QTest::keyClick(list, Qt::Key_Home);
    QCOMPARE(list->currentIndex().row(), 0);
    QTest::keyClick(list, Qt::Key_PageDown);
    // How far a page reaches depends on the height of the list, so only a move away from row 0 is
    // required. One page up from there must lead back to the top.
    QVERIFY(list->currentIndex().row() > 0);
    QTest::keyClick(list, Qt::Key_PageUp);
    QCOMPARE(list->currentIndex().row(), 0);

    // Tab goes on to the next control, whatever cell is current.
    QTest::keyClick(list, Qt::Key_Tab);
    // A table view by default uses Tab to step from cell to cell, which would hold keyboard users
    // inside the list.
    QCOMPARE(QApplication::focusWidget(), child<QPushButton>(f.dialog.get(), "refreshButton"));
    // Tab has moved the focus away, so it is set back before the opposite direction is tried.
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), child<QLineEdit>(f.dialog.get(), "searchEdit"));
}

void MainWindowTest::fitsEightHundredBySixHundred() {
    MainWindowFixture f;
    // Collected in advance so that a failure names the group box that takes too much room.
    QString sizes;
    for (QGroupBox* group : f.dialog->findChildren<QGroupBox*>())
        sizes += QStringLiteral("%1: %2x%3; ")
                     .arg(group->title())
                     .arg(group->minimumSizeHint().width())
                     .arg(group->minimumSizeHint().height());
    QVERIFY2(f.dialog->minimumSizeHint().width() <= 800, qPrintable(sizes));
    QVERIFY2(f.dialog->minimumSizeHint().height() <= 600, qPrintable(sizes));
    f.dialog->resize(800, 600);
    f.dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.dialog.get()));
    // A layout does not let a window become smaller than its minimum, so a size still at 800 x 600
    // after showing means that everything really fits.
    QCOMPARE(f.dialog->size(), QSize(800, 600));

    // Every text of the window gets at least the room it asks for.
    int checked = 0;
    for (QWidget* widget : f.dialog->findChildren<QWidget*>()) {
        // Hidden widgets are passed over, as a layout gives them no room to measure.
        if (!widget->isVisible())
            continue;
        // Only labels and buttons carry texts that could be clipped here. Check boxes and push
        // buttons are both QAbstractButton, so one cast covers them.
        if (qobject_cast<QLabel*>(widget) == nullptr &&
            qobject_cast<QAbstractButton*>(widget) == nullptr)
            continue;
        // The status line is cut at the window's edge; its tooltip holds it whole.
        if (widget->objectName() == QLatin1String("emptyListLabel") ||
            widget->objectName() == QLatin1String("statusLabel"))
            continue;
        const QSize hint = widget->sizeHint();
        const QSize room = widget->geometry().size();
        // Both directions count: too little width cuts the words, too little height cuts the
        // letters. The message names the widget, its text and both sizes.
        QVERIFY2(room.width() >= hint.width() && room.height() >= hint.height(),
                 qPrintable(QStringLiteral("%1 \"%2\": %3x%4 for %5x%6")
                                .arg(widget->objectName(),
                                     qobject_cast<QLabel*>(widget)
                                         ? qobject_cast<QLabel*>(widget)->text()
                                         : qobject_cast<QAbstractButton*>(widget)->text())
                                .arg(room.width())
                                .arg(room.height())
                                .arg(hint.width())
                                .arg(hint.height())));
        ++checked;
    }
    // Keeps the loop from passing with nothing examined, for instance if the widgets were not
    // visible.
    QVERIFY(checked >= 20); // 2 labels, 20 buttons and boxes
    // Group titles too.
    for (QGroupBox* group : f.dialog->findChildren<QGroupBox*>())
        QVERIFY2(group->width() >= group->fontMetrics().horizontalAdvance(group->title()) + 16,
                 qPrintable(group->title()));
    // The list keeps a useful height.
    QVERIFY(f.dialog->listView()->height() >= 100);
}

void MainWindowTest::opensNoLargerThanTheScreen() {
    MainWindowFixture f;
    f.dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.dialog.get()));
    // The available area leaves out space reserved by the desktop, such as a task bar, so it can
    // be smaller than the screen.
    const QRect available = f.dialog->screen()->availableGeometry();
    QVERIFY(f.dialog->width() <= available.width());
    QVERIFY(f.dialog->height() <= available.height());
}

void MainWindowTest::remembersSizeAndPlace_data() {
    QTest::addColumn<QRect>("stored"); // left, top, width, height in Config.ini
    QTest::addColumn<QRect>("opened"); // an empty one: fitted to the screen, frame and all
    // A width and height of 0 mean that nothing was stored. The empty QRect in the second column
    // sends the test to its "fitted to the screen" branch.
    QTest::newRow("nothing remembered") << QRect(0, 0, 0, 0) << QRect();
    QTest::newRow("remembered") << QRect(40, 30, 700, 500) << QRect(40, 30, 700, 500);
    QTest::newRow("larger than the screen") << QRect(0, 0, 3000, 2000) << QRect();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Placed relative to the real screen so that it sticks out on any screen. With a right edge at
    // 799 the window would start at 499 and reach far beyond it.
    QTest::newRow("partly off the screen") << QRect(screen.right() - 300, 30, 700, 500) << QRect();
    QTest::newRow("on a screen no longer there") << QRect(5000, 4000, 700, 500) << QRect();
}

void MainWindowTest::remembersSizeAndPlace() {
    QFETCH(QRect, stored);
    QFETCH(QRect, opened);
    MainWindowFixture f([&](ProgramSettings& s) {
        s.windowLeft = stored.x();
        s.windowTop = stored.y();
        s.windowWidth = stored.width();
        s.windowHeight = stored.height();
    });
    if (!opened.isNull()) {
        // A stored place that lies wholly on the screen is used exactly as it was, both size and
        // position.
        QCOMPARE(f.dialog->size(), opened.size());
        QCOMPARE(f.dialog->pos(), opened.topLeft());
    } else {
        // Inside the screen with room left for a title bar and a border.
        const QRect screen = f.dialog->screen()->availableGeometry();
        const QRect placed(f.dialog->pos(), f.dialog->size());
        QVERIFY(screen.contains(placed));
        QVERIFY(placed.height() <= screen.height() - 24);
        QVERIFY(placed.width() < screen.width());
        // A size that fits is kept and only the position is corrected: on a screen 800 wide, 700
        // is below 760, so the window off the screen opens at 700 x 500. A stored width of 0 or
        // 3000 skips this check.
        if (stored.width() > 0 && stored.width() < screen.width() - 40)
            QCOMPARE(f.dialog->size(), stored.size());
    }

    // Exit keeps what the user made of it; closing the window does not.
    f.dialog->move(12, 34);
    // Differs from every stored row, so the values found in the file can only come from this move
    // and resize.
    f.dialog->resize(760, 560);
    child<QPushButton>(f.dialog.get(), "exitButton")->click();
    const std::optional<ProgramSettings> saved = f.folder.readConfig();
    // The file may be unreadable, and the optional must hold a value before its fields are used
    // below.
    QVERIFY(saved);
    QCOMPARE(QRect(saved->windowLeft, saved->windowTop, saved->windowWidth, saved->windowHeight),
             QRect(12, 34, 760, 560));
}

QTEST_MAIN(MainWindowTest)
#include "tst_main_window.moc"
