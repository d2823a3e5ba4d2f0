// The main window as a window: keyboard moves in and out of the list, and the
// whole of it at 800 x 600 with no clipped text.

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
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

class MainWindowTest : public QObject {
    Q_OBJECT
  private slots:
    void tabLeavesTheListKeysMoveInIt();
    void fitsEightHundredBySixHundred();
    void opensNoLargerThanTheScreen();
};

void MainWindowTest::tabLeavesTheListKeysMoveInIt() {
    MainWindowFixture f([](ProgramSettings& s) { s.folderMask = 127; }); // 7 rows
    f.dialog->show();
    f.dialog->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.dialog.get()));
    QTableView* list = f.dialog->listView();
    list->setFocus();
    list->setCurrentIndex(f.model().index(0, 2));

    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(list->currentIndex().row(), 1);
    QTest::keyClick(list, Qt::Key_End);
    QCOMPARE(list->currentIndex().row(), 6);
    QTest::keyClick(list, Qt::Key_Home);
    QCOMPARE(list->currentIndex().row(), 0);
    QTest::keyClick(list, Qt::Key_PageDown);
    QVERIFY(list->currentIndex().row() > 0);
    QTest::keyClick(list, Qt::Key_PageUp);
    QCOMPARE(list->currentIndex().row(), 0);

    // Tab goes on to the next control, whatever cell is current.
    QTest::keyClick(list, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), child<QCheckBox>(f.dialog.get(), "inboxCheck"));
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), child<QLineEdit>(f.dialog.get(), "searchEdit"));
}

void MainWindowTest::fitsEightHundredBySixHundred() {
    MainWindowFixture f;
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
    QCOMPARE(f.dialog->size(), QSize(800, 600));

    // Every text of the window gets at least the room it asks for.
    int checked = 0;
    for (QWidget* widget : f.dialog->findChildren<QWidget*>()) {
        if (!widget->isVisible())
            continue;
        if (qobject_cast<QLabel*>(widget) == nullptr &&
            qobject_cast<QAbstractButton*>(widget) == nullptr)
            continue;
        if (widget->objectName() == QLatin1String("emptyListLabel"))
            continue;
        const QSize hint = widget->sizeHint();
        const QSize room = widget->geometry().size();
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
    QVERIFY(checked >= 20); // 3 labels, 20 buttons and boxes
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
    const QRect available = f.dialog->screen()->availableGeometry();
    QVERIFY(f.dialog->width() <= available.width());
    QVERIFY(f.dialog->height() <= available.height());
}

QTEST_MAIN(MainWindowTest)
#include "tst_main_window.moc"
