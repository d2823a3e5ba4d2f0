// The run told to end (a termination signal) just as an ICS-309 PDF is made:
// the command ends without a box or a viewer. Its own program, since a run
// told to end leaves every later event loop at once.

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QThread>
#include <QtTest>

#include "../support/minimal_pdf.h"
#include "core/log/activity_log.h"
#include "core/store/store_reader.h"
#include "gui/reports/ics309_dialog.h"
#include "gui/reports/pdf_progress_dialog.h"
#include "gui/reports/report_commands.h"
#include "gui/shell/quit_request.h"
#include "gui_test_support.h"

using namespace corvane;
using namespace corvane::testing;
using namespace std::chrono_literals;

namespace {

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class QuitDuringReportTest : public QObject {
    Q_OBJECT

  private slots:
    void successAfterTheQuitShowsNothing() {
        TempProgramFolder folder;
        ProgramSettings settings = folder.settings();
        settings.openPdfAfter = false; // the outcome would be the "Success" box
        const MessageList list = loadMessageStore(settings.installFolder, settings.callSign);
        QVERIFY(openActivityLog(settings.programFolder));
        const QString pdf = folder.path() + QStringLiteral("report.pdf");
        const QString sample = folder.path() + QStringLiteral("sample.pdf");
        writeFile(sample, QByteArray::fromStdString(minimalPdf()));
        // The converter waits for the test's word before it makes the PDF: the
        // progress dialog is then surely up when the test looks for it (a
        // converter that ends at once may close it before any look).
        const QString go = folder.path() + QStringLiteral("go");
        const QString converter = folder.path() + QStringLiteral("convert.sh");
        writeFile(converter, "#!/bin/sh\nfor a; do out=$a; done\n"
                             "n=0; while [ ! -e '" +
                                 go.toUtf8() +
                                 "' ] && [ $n -lt 1000 ]; do sleep 0.01; n=$((n+1)); done\n"
                                 "cp '" +
                                 sample.toUtf8() + "' \"$out\"\n");
        QFile::setPermissions(converter, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                             QFileDevice::ExeOwner);
        const gui::Ics309Choices choices{converter.toStdString(), 10s, {}};

        FakeUiServices ui;
        bool madeBeforeQuit = false;
        whenModalShows([&](QWidget* modal) {
            QVERIFY(qobject_cast<gui::CIcs309Dialog*>(modal) != nullptr);
            modal->findChild<QLineEdit*>(QStringLiteral("pdfPathEdit"))->setText(pdf);
            whenModalShows([&](QWidget* progress) {
                QVERIFY(qobject_cast<gui::CPdfProgressDialog*>(progress) != nullptr);
                writeFile(go, "go");
                // Without letting the window see the worker's end: once the PDF
                // is in its place the run has succeeded, whatever comes after.
                QElapsedTimer clock;
                clock.start();
                while (readFile(pdf) != QByteArray::fromStdString(minimalPdf()) &&
                       clock.elapsed() < 10000)
                    QThread::msleep(10);
                madeBeforeQuit = QFile::exists(pdf);
                gui::requestQuit(); // as the window's SIGTERM handler does
            });
            QTest::mouseClick(modal->findChild<QPushButton*>(QStringLiteral("generateButton")),
                              Qt::LeftButton);
        });
        gui::runIcs309ReportCommand(nullptr, settings, list, choices);

        QVERIFY(madeBeforeQuit);
        QVERIFY(gui::quitRequested());
        QVERIFY2(ui.messages.isEmpty(), qPrintable(ui.messages.value(0).caption));
        QVERIFY(ui.openedDocuments.isEmpty());
        closeActivityLog();
        QVERIFY(QString::fromUtf8(folder.logText())
                    .contains(QStringLiteral("Successfully created pdf file ") + pdf));
    }
};

QTEST_MAIN(QuitDuringReportTest)
#include "tst_reports_quit.moc"
