// The main window on an 800 x 600 screen whose windows have a frame: the
// frame stays on the screen (Exit with it) and the list still shows ten rows.

#include <QApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QTemporaryFile>
#include <QTest>

#include "main_window_fixture.h"

using namespace corvane;
using namespace corvane::gui;
using namespace corvane::testing;

class MainSmallScreenTest : public QObject {
    Q_OBJECT
  private slots:
    void fitsTheScreenWithItsFrame_data();
    void fitsTheScreenWithItsFrame();
};

void MainSmallScreenTest::fitsTheScreenWithItsFrame_data() {
    QTest::addColumn<QRect>("stored"); // the window remembered in Config.ini
    QTest::newRow("first start") << QRect();
    QTest::newRow("remembered as the whole screen") << QRect(0, 0, 800, 600);
    QTest::newRow("remembered larger") << QRect(0, 0, 1200, 900);
}

void MainSmallScreenTest::fitsTheScreenWithItsFrame() {
    QFETCH(QRect, stored);
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    QCOMPARE(available.size(), QSize(800, 600));
    MainWindowFixture f([&](ProgramSettings& s) {
        s.folderMask = 255;
        s.windowLeft = stored.x();
        s.windowTop = stored.y();
        s.windowWidth = stored.width();
        s.windowHeight = stored.height();
    });
    f.dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.dialog.get()));
    QTest::qWait(400); // the fit once the real frame is known
    QVERIFY(f.dialog->frameGeometry() != f.dialog->geometry()); // the screen draws frames
    QVERIFY2(available.contains(f.dialog->frameGeometry()),
             qPrintable(QStringLiteral("%1,%2 %3x%4")
                            .arg(f.dialog->frameGeometry().x())
                            .arg(f.dialog->frameGeometry().y())
                            .arg(f.dialog->frameGeometry().width())
                            .arg(f.dialog->frameGeometry().height())));
    auto* exitButton = child<QPushButton>(f.dialog.get(), "exitButton");
    const QRect exitOnScreen(exitButton->mapToGlobal(QPoint(0, 0)), exitButton->size());
    QVERIFY(available.contains(exitOnScreen));
    // At least ten rows of the list in view.
    QTableView* list = f.dialog->listView();
    const int rows = list->viewport()->height() / list->verticalHeader()->defaultSectionSize();
    QVERIFY2(rows >= 10, qPrintable(QString::number(rows)));
    // For a look at the window as the user sees it.
    const QString pictures = qEnvironmentVariable("CORVANE_SCREENSHOT_DIR");
    if (!pictures.isEmpty())
        f.dialog->grab().save(pictures +
                              QStringLiteral("/main-800x600-%1.png")
                                  .arg(QString::fromLatin1(QTest::currentDataTag())
                                           .replace(QLatin1Char(' '), QLatin1Char('-'))));
}

int main(int argc, char* argv[]) {
    // An offscreen screen of 800 x 600 that gives windows a frame.
    QTemporaryFile config;
    if (!config.open())
        return 1;
    config.write(R"({"windowFrameMargins": true,
        "screens": [{"name": "small", "x": 0, "y": 0, "width": 800, "height": 600,
                     "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    config.flush();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(config.fileName()));
    QApplication app(argc, argv);
    MainSmallScreenTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_main_small_screen.moc"
