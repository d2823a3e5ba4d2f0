// The ICS-309 command end to end: its dialog, the conversion in the
// background with the progress dialog, and every outcome, against small
// converter scripts (and the real converter when it is installed).

#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "gui_test_support.h"
#include "reports/activity_log.h"
#include "reports/ics309_dialog.h"
#include "reports/pdf_progress_dialog.h"
#include "reports/report_commands.h"
#include "reports/report_test_hooks.h"
#include "store/store_reader.h"

using namespace corvane;
using namespace corvane::testing;
using namespace std::chrono_literals;

namespace {

const char* const kHeaderEdits[] = {"taskNumberEdit", "operationalPeriodEdit", "taskNameEdit",
                                    "operatorNameEdit", "stationIdEdit"};

QLineEdit* edit(QWidget* dialog, const char* name) {
    return dialog->findChild<QLineEdit*>(QLatin1String(name));
}

void click(QWidget* dialog, const char* name) {
    QTest::mouseClick(dialog->findChild<QPushButton*>(QLatin1String(name)), Qt::LeftButton);
}

// Confirms the ICS-309 dialog with the PDF path and the open-after choice.
void confirmIcs309(QWidget* modal, const QString& pdfPath, bool openAfter) {
    QVERIFY(qobject_cast<gui::CIcs309Dialog*>(modal) != nullptr);
    edit(modal, "pdfPathEdit")->setText(pdfPath);
    modal->findChild<QCheckBox*>(QStringLiteral("openAfterCheck"))->setChecked(openAfter);
    click(modal, "generateButton");
}

} // namespace

class Ics309CommandTest : public QObject {
    Q_OBJECT

  private slots:
    void init() {
        folder_ = std::make_unique<TempProgramFolder>();
        settings_ = folder_->settings();
        list_ = loadMessageStore(settings_.installFolder, settings_.callSign);
        QVERIFY(openActivityLog(settings_.programFolder));
        pdf_ = folder_->path() + QStringLiteral("out/report 1.pdf");
    }

    void cleanup() {
        closeActivityLog();
        gui::setIcs309OptionsForTesting(std::nullopt);
    }

    void dialogProposesTheDefaultPathAndStoresOnOk() {
        settings_.icsPdfPath.clear();
        settings_.icsTaskName = "Flood";
        settings_.openPdfAfter = false;
        gui::CIcs309Dialog dialog(settings_);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("ICS-309 control"));
        const QString proposed = folder_->path() + QStringLiteral("Data/ICS309.pdf");
        QCOMPARE(edit(&dialog, "pdfPathEdit")->text(), proposed);
        QCOMPARE(edit(&dialog, "taskNameEdit")->text(), QStringLiteral("Flood"));
        QCOMPARE(QApplication::focusWidget(), edit(&dialog, "taskNumberEdit"));
        QVERIFY(dialog.findChild<QPushButton*>(QStringLiteral("generateButton"))->isDefault());
        QVERIFY(!dialog.findChild<QCheckBox*>(QStringLiteral("openAfterCheck"))->isChecked());
        QVERIFY(settings_.icsPdfPath.empty()); // nothing stored before OK

        edit(&dialog, "taskNumberEdit")->setText(QString(150, QLatin1Char('7')));
        edit(&dialog, "stationIdEdit")->setText(QStringLiteral("N0CALL"));
        dialog.findChild<QCheckBox*>(QStringLiteral("openAfterCheck"))->setChecked(true);
        click(&dialog, "generateButton");
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(settings_.icsPdfPath, proposed.toStdString());
        QCOMPARE(settings_.icsTaskNumber, std::string(99, '7'));
        QCOMPARE(settings_.icsStationId, std::string("N0CALL"));
        QCOMPARE(settings_.icsTaskName, std::string("Flood"));
        QVERIFY(settings_.openPdfAfter);
    }

    void clearAllFieldsEmptiesTheHeaderOnly() {
        settings_.icsTaskNumber = "1";
        settings_.icsOperationalPeriod = "2";
        settings_.icsTaskName = "3";
        settings_.icsOperatorName = "4";
        settings_.icsStationId = "5";
        settings_.icsPdfPath = "/tmp/keep.pdf";
        gui::CIcs309Dialog dialog(settings_);
        click(&dialog, "clearFieldsButton");
        for (const char* name : kHeaderEdits)
            QVERIFY2(edit(&dialog, name)->text().isEmpty(), name);
        QCOMPARE(edit(&dialog, "pdfPathEdit")->text(), QStringLiteral("/tmp/keep.pdf"));
        QCOMPARE(settings_.icsTaskNumber, std::string("1")); // not before OK
        dialog.accept();
        for (const std::string* text :
             {&settings_.icsTaskNumber, &settings_.icsOperationalPeriod, &settings_.icsTaskName,
              &settings_.icsOperatorName, &settings_.icsStationId})
            QVERIFY(text->empty());
        QCOMPARE(settings_.icsPdfPath, std::string("/tmp/keep.pdf"));
    }

    void browseFillsThePath() {
        FakeUiServices ui;
        ui.saveFileAnswers.enqueue(QStringLiteral("/tmp/chosen.pdf"));
        gui::CIcs309Dialog dialog(settings_);
        click(&dialog, "browseButton");
        QCOMPARE(ui.saveFileRequests.size(), 1);
        QCOMPARE(ui.saveFileRequests[0].title, QStringLiteral("PDF file for ICS-309"));
        const QList<QPair<QString, QString>> filters{
            {QStringLiteral("PDF (*.PDF)"), QStringLiteral("*.pdf")},
            {QStringLiteral("All files (*.*)"), QStringLiteral("*.*")}};
        QCOMPARE(ui.saveFileRequests[0].filters, filters);
        QCOMPARE(edit(&dialog, "pdfPathEdit")->text(), QStringLiteral("/tmp/chosen.pdf"));
        dialog.reject();
        QVERIFY(settings_.icsPdfPath != "/tmp/chosen.pdf");
    }

    void cancelWritesNothingAndKeepsTheSettings() {
        FakeUiServices ui;
        settings_.icsPdfPath.clear();
        settings_.icsTaskName = "Before";
        gui::setIcs309OptionsForTesting(hook(script("ok", okScript()), 10s));
        whenModalShows([&](QWidget* modal) {
            edit(modal, "taskNameEdit")->setText(QStringLiteral("After"));
            click(modal, "cancelButton");
        });
        gui::runIcs309ReportCommand(nullptr, settings_, list_);
        QVERIFY(settings_.icsPdfPath.empty());
        QCOMPARE(settings_.icsTaskName, std::string("Before"));
        QVERIFY(!QFile::exists(folder_->path() + QStringLiteral("Data/MessageLog.html")));
        QVERIFY(!QFile::exists(folder_->path() + QStringLiteral("Data/ICS309.pdf")));
        QVERIFY(ui.messages.isEmpty());
    }

    void outcomes_data() {
        QTest::addColumn<QString>("converter");
        QTest::addColumn<bool>("openAfter");
        QTest::addColumn<bool>("succeeds");
        QTest::addColumn<QString>("details"); // part of the reason shown on failure

        QTest::newRow("success, message") << QStringLiteral("ok") << false << true << QString();
        QTest::newRow("success, open") << QStringLiteral("ok") << true << true << QString();
        QTest::newRow("exits 1") << QStringLiteral("fail") << true << false
                                 << QStringLiteral("status 1");
        QTest::newRow("writes nothing")
            << QStringLiteral("silent") << false << false << QStringLiteral("no PDF");
        QTest::newRow("never ends")
            << QStringLiteral("hang") << false << false << QStringLiteral("did not finish");
        QTest::newRow("missing") << QStringLiteral("missing") << false << false
                                 << QStringLiteral("not found");
    }

    void outcomes() {
        QFETCH(QString, converter);
        QFETCH(bool, openAfter);
        QFETCH(bool, succeeds);
        QFETCH(QString, details);

        // A stale PDF of an earlier run must never pass for the new one.
        QDir().mkpath(QFileInfo(pdf_).path());
        writeFile(pdf_, "%PDF-1.4 stale");

        FakeUiServices ui;
        gui::setIcs309OptionsForTesting(hook(script(converter, scriptText(converter)), 1500ms));
        whenModalShows([&](QWidget* modal) { confirmIcs309(modal, pdf_, openAfter); });
        QElapsedTimer clock;
        clock.start();
        gui::runIcs309ReportCommand(nullptr, settings_, list_);
        QVERIFY(clock.elapsed() < 10000);
        QVERIFY(QApplication::overrideCursor() == nullptr);
        QVERIFY(QFile::exists(folder_->path() + QStringLiteral("Data/MessageLog.html")));

        const QString log = logSoFar();
        if (succeeds) {
            QCOMPARE(readFile(pdf_), QByteArray("%PDF-1.4 fresh"));
            QVERIFY(log.contains(QStringLiteral("Successfully created pdf file ") + pdf_));
            if (openAfter) {
                QCOMPARE(ui.openedDocuments, QStringList{pdf_});
                QVERIFY(ui.messages.isEmpty());
            } else {
                QVERIFY(ui.openedDocuments.isEmpty());
                QCOMPARE(ui.messages.size(), 1);
                QCOMPARE(ui.messages[0].caption, QStringLiteral("Success"));
                QCOMPARE(ui.messages[0].icon, QMessageBox::Information);
                QCOMPARE(ui.messages[0].text, QStringLiteral("Successfully created %1").arg(pdf_));
            }
        } else {
            QVERIFY(!QFile::exists(pdf_));
            QVERIFY(!log.contains(QStringLiteral("Successfully created pdf file")));
            QVERIFY(log.contains(QStringLiteral("Unable to create pdf file ") + pdf_));
            QVERIFY(ui.openedDocuments.isEmpty());
            QCOMPARE(ui.messages.size(), 1);
            QCOMPARE(ui.messages[0].caption, QStringLiteral("PDF creation error"));
            QCOMPARE(ui.messages[0].icon, QMessageBox::Critical);
            QCOMPARE(ui.messages[0].text, QStringLiteral("Unable to create PDF file"));
            QVERIFY2(ui.messages[0].details.contains(details), qPrintable(ui.messages[0].details));
        }
    }

    void htmlFailureHasItsOwnMessage() {
        // A file where the program folder belongs: the HTML file cannot be written.
        writeFile(folder_->path() + QStringLiteral("blocker"), "not a folder");
        settings_.programFolder = (folder_->path() + QStringLiteral("blocker/")).toStdString();
        FakeUiServices ui;
        gui::setIcs309OptionsForTesting(hook(script("ok", okScript()), 1500ms));
        whenModalShows([&](QWidget* modal) { confirmIcs309(modal, pdf_, true); });
        gui::runIcs309ReportCommand(nullptr, settings_, list_);
        QCOMPARE(ui.messages.size(), 1);
        QCOMPARE(ui.messages[0].caption, QStringLiteral("File creation error"));
        QCOMPARE(ui.messages[0].text, QStringLiteral("Error creating html file"));
        QCOMPARE(ui.messages[0].icon, QMessageBox::NoIcon);
        QVERIFY(ui.openedDocuments.isEmpty());
        QVERIFY(!QFile::exists(pdf_));
    }

    void progressDialogCancelStopsTheConverter() {
        FakeUiServices ui;
        gui::setIcs309OptionsForTesting(hook(script("hang", hangScript()), 60s));
        bool progressShown = false;
        whenModalShows([&](QWidget* modal) {
            whenModalShows([&](QWidget* progress) {
                auto* dialog = qobject_cast<gui::CPdfProgressDialog*>(progress);
                QVERIFY(dialog != nullptr);
                progressShown = true;
                QVERIFY(dialog->windowTitle().isEmpty());
                const QList<QLabel*> labels = dialog->findChildren<QLabel*>();
                QStringList texts;
                for (const QLabel* label : labels)
                    texts << label->text();
                QVERIFY(texts.contains(QStringLiteral("Creating pdf file...")));
                QVERIFY(texts.contains(QStringLiteral("This could take several minutes.")));
                // The window is painted and takes input while the converter runs.
                QTest::qWait(300);
                QVERIFY(dialog->isVisible());
                click(dialog, "cancelButton");
            });
            confirmIcs309(modal, pdf_, false);
        });
        QElapsedTimer clock;
        clock.start();
        gui::runIcs309ReportCommand(nullptr, settings_, list_);
        QVERIFY(progressShown);
        QVERIFY(clock.elapsed() < 10000);
        QVERIFY(ui.messages.isEmpty()); // no success claimed, nothing to confirm
        QVERIFY(ui.openedDocuments.isEmpty());
        QVERIFY(!QFile::exists(pdf_));
        const QString log = logSoFar();
        QVERIFY(!log.contains(QStringLiteral("Successfully created pdf file")));
    }

    void escapeOnTheProgressDialogOnlyAsks() {
        gui::CPdfProgressDialog dialog;
        int cancels = 0;
        connect(&dialog, &gui::CPdfProgressDialog::cancelClicked, this, [&] { ++cancels; });
        dialog.show();
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QCOMPARE(cancels, 1);
        QVERIFY(dialog.isVisible()); // up until the converter has stopped
        QVERIFY(dialog.cancelRequested());
        dialog.finish();
        QVERIFY(!dialog.isVisible());
    }

    void realConverterWritesAPdf() {
        if (!QFile::exists(QStringLiteral("/usr/bin/wkhtmltopdf")))
            QSKIP("wkhtmltopdf is not installed");
        FakeUiServices ui;
        gui::setIcs309OptionsForTesting(gui::Ics309TestOptions{"/usr/bin/wkhtmltopdf", 120s});
        whenModalShows([&](QWidget* modal) { confirmIcs309(modal, pdf_, false); });
        gui::runIcs309ReportCommand(nullptr, settings_, list_);
        QCOMPARE(ui.messages.size(), 1);
        QCOMPARE(ui.messages[0].text, QStringLiteral("Successfully created %1").arg(pdf_));
        QVERIFY(readFile(pdf_).startsWith("%PDF"));
    }

  private:
    static gui::Ics309TestOptions hook(const QString& converter,
                                       std::chrono::milliseconds timeout) {
        return {converter.toStdString(), timeout};
    }
    // The activity log as written so far (it is buffered: close it first).
    QString logSoFar() const {
        closeActivityLog();
        return QString::fromUtf8(folder_->logText());
    }
    static QString okScript() {
        return QStringLiteral("printf '%%PDF-1.4 fresh' > \"$2\"\nexit 0\n");
    }
    static QString hangScript() { return QStringLiteral("exec sleep 600\n"); }

    static QString scriptText(const QString& kind) {
        if (kind == QLatin1String("ok"))
            return okScript();
        if (kind == QLatin1String("fail"))
            return QStringLiteral("echo 'cannot read input' >&2\nexit 1\n");
        if (kind == QLatin1String("silent"))
            return QStringLiteral("exit 0\n");
        return hangScript();
    }

    // A converter script in the program folder; "missing" names none.
    QString script(const QString& kind, const QString& body) {
        const QString path =
            folder_->path() + QStringLiteral("convert-") + kind + QStringLiteral(".sh");
        if (kind == QLatin1String("missing"))
            return path;
        writeFile(path, "#!/bin/sh\n" + body.toUtf8());
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                        QFileDevice::ExeOwner);
        return path;
    }
    QString script(const char* kind, const QString& body) {
        return script(QLatin1String(kind), body);
    }

    static void writeFile(const QString& path, const QByteArray& bytes) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    static QByteArray readFile(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    std::unique_ptr<TempProgramFolder> folder_;
    ProgramSettings settings_;
    MessageList list_;
    QString pdf_;
};

QTEST_MAIN(Ics309CommandTest)
#include "tst_reports_ics309.moc"
