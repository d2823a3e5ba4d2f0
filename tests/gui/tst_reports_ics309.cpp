// The ICS-309 command end to end: its dialog, the PDF made in the background
// with the progress dialog, and every outcome, with the built-in writer, small
// converter scripts, and the real converter when it is installed.

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QtTest>

#include "../support/minimal_pdf.h"
#include "core/log/activity_log.h"
#include "core/store/store_reader.h"
#include "gui/reports/ics309_dialog.h"
#include "gui/reports/pdf_progress_dialog.h"
#include "gui/reports/report_commands.h"
#include "gui_test_support.h"

using namespace corvane;
using namespace corvane::testing;
using namespace std::chrono_literals;

namespace {

// The five header texts that both forms share. The net name and the prepared-by text belong to the
// numbered form and are checked in a test of their own.
const char* const kHeaderEdits[] = {"taskNumberEdit", "operationalPeriodEdit", "taskNameEdit",
                                    "operatorNameEdit", "stationIdEdit"};

// Returns null when the dialog has no line edit of that name; the callers use the result without a
// check, so the names must match the dialog's object names.
QLineEdit* edit(QWidget* dialog, const char* name) {
    return dialog->findChild<QLineEdit*>(QLatin1String(name));
}

void click(QWidget* dialog, const char* name) {
    QTest::mouseClick(dialog->findChild<QPushButton*>(QLatin1String(name)), Qt::LeftButton);
}

// Confirms the ICS-309 dialog with the PDF path and the open-after choice.
void confirmIcs309(QWidget* modal, const QString& pdfPath, bool openAfter) {
    // Stops this helper before anything is filled in if another window came up; the test that
    // called it goes on to its own checks.
    QVERIFY(qobject_cast<gui::CIcs309Dialog*>(modal) != nullptr);
    edit(modal, "pdfPathEdit")->setText(pdfPath);
    modal->findChild<QCheckBox*>(QStringLiteral("openAfterCheck"))->setChecked(openAfter);
    // Pressed last, because it accepts the dialog with whatever the fields hold at that moment.
    click(modal, "generateButton");
}

} // namespace

// Most tests of the command follow one path: choices_ names a small shell script as the converter,
// a handler confirms the ICS-309 dialog, the command runs to its end, and then the PDF, the log
// and the recorded messages are checked. With choices_ left unset, the command uses the maker
// named in the settings.
class Ics309CommandTest : public QObject {
    Q_OBJECT

  private slots:
    void init() {
        folder_ = std::make_unique<TempProgramFolder>();
        settings_ = folder_->settings();
        list_ = loadMessageStore(settings_.installFolder, settings_.callSign);
        // The log is opened in the folder of this test, so the texts checked later come from this
        // run only.
        QVERIFY(openActivityLog(settings_.programFolder));
        // The name has a space in it, so it must reach the converter as one argument. The "out"
        // folder is not created here.
        pdf_ = folder_->path() + QStringLiteral("out/report 1.pdf");
        // The finished PDF that the "ok" script copies to its output path.
        writeFile(folder_->path() + QStringLiteral("sample.pdf"),
                  QByteArray::fromStdString(minimalPdf()));
    }

    // Runs after every test, also after a failed one. Without the reset, the script of one test
    // would still be in force in the next, and realMakers would not get the real makers.
    void cleanup() {
        closeActivityLog();
        choices_.reset();
    }

    void dialogProposesTheDefaultPathAndStoresOnOk() {
        // With no stored path the dialog has to propose one itself, Data/ICS309.pdf in the program
        // folder.
        settings_.icsPdfPath.clear();
        settings_.icsTaskName = "Flood";
        settings_.openPdfAfter = false;
        gui::CIcs309Dialog dialog(settings_);
        // Shown and made active first, because the focus check below means nothing while the
        // window is not active.
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("ICS-309 control"));
        QCOMPARE(mnemonicProblems(&dialog), QStringList());
        const QString proposed = folder_->path() + QStringLiteral("Data/ICS309.pdf");
        QCOMPARE(edit(&dialog, "pdfPathEdit")->text(), proposed);
        QCOMPARE(edit(&dialog, "taskNameEdit")->text(), QStringLiteral("Flood"));
        QCOMPARE(QApplication::focusWidget(), edit(&dialog, "taskNumberEdit"));
        QVERIFY(dialog.findChild<QPushButton*>(QStringLiteral("generateButton"))->isDefault());
        QVERIFY(!dialog.findChild<QCheckBox*>(QStringLiteral("openAfterCheck"))->isChecked());
        auto* paper = dialog.findChild<QComboBox*>(QStringLiteral("paperSizeCombo"));
        QVERIFY(paper != nullptr);
        QCOMPARE(paper->count(), 2);
        // The starting choice is A4, so the change to US Letter below is a real one.
        QCOMPARE(paper->currentText(), QStringLiteral("A4"));
        QVERIFY(settings_.icsPdfPath.empty()); // nothing stored before OK

        // Longer than the settings keep: of the 150 digits typed here, 99 are stored after OK.
        edit(&dialog, "taskNumberEdit")->setText(QString(150, QLatin1Char('7')));
        edit(&dialog, "stationIdEdit")->setText(QStringLiteral("N0CALL"));
        dialog.findChild<QCheckBox*>(QStringLiteral("openAfterCheck"))->setChecked(true);
        paper->setCurrentText(QStringLiteral("US Letter"));
        // The combo box has already changed, but the setting must wait for the button.
        QVERIFY(settings_.paperSize == PaperSize::A4);
        click(&dialog, "generateButton");
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(settings_.paperSize == PaperSize::Letter);
        // Accepting the dialog turns the proposed path into a stored one, even though nobody
        // edited it.
        QCOMPARE(settings_.icsPdfPath, proposed.toStdString());
        QCOMPARE(settings_.icsTaskNumber, std::string(99, '7'));
        QCOMPARE(settings_.icsStationId, std::string("N0CALL"));
        // A field that was not edited comes back with the value it started with.
        QCOMPARE(settings_.icsTaskName, std::string("Flood"));
        QVERIFY(settings_.openPdfAfter);
    }

    void clearAllFieldsEmptiesTheHeaderOnly() {
        // Every field starts with a text, so one that the button misses would stay visible.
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
        // Clearing changes the edits only. The setting follows at accept(), as the loop below
        // checks.
        QCOMPARE(settings_.icsTaskNumber, std::string("1")); // not before OK
        dialog.accept();
        // The pointers let one loop check all five settings that match kHeaderEdits.
        for (const std::string* text :
             {&settings_.icsTaskNumber, &settings_.icsOperationalPeriod, &settings_.icsTaskName,
              &settings_.icsOperatorName, &settings_.icsStationId})
            QVERIFY(text->empty());
        QCOMPARE(settings_.icsPdfPath, std::string("/tmp/keep.pdf"));
    }

    // The form choice and the numbered form's own texts: shown from the
    // settings, editable only for the numbered form, stored on OK, cleared
    // with the other header texts.
    void formChoiceAndNumberedTexts() {
        // Starts with the classic form, so that the fields of the numbered one can be seen going
        // from disabled to enabled.
        settings_.formLayout = FormLayout::Classic;
        settings_.icsNetName = "Net";
        settings_.icsPreparedBy = "Bob";
        gui::CIcs309Dialog dialog(settings_);
        auto* form = dialog.findChild<QComboBox*>(QStringLiteral("formLayoutCombo"));
        QVERIFY(form != nullptr);
        QCOMPARE(form->count(), 2);
        QCOMPARE(edit(&dialog, "netNameEdit")->text(), QStringLiteral("Net"));
        QCOMPARE(edit(&dialog, "preparedByEdit")->text(), QStringLiteral("Bob"));
        // The texts are shown even with the classic form; they just cannot be edited.
        QVERIFY(!edit(&dialog, "netNameEdit")->isEnabled());
        // Finds the entry by its stored enum value, so the test depends neither on the order of
        // the entries nor on their labels.
        form->setCurrentIndex(form->findData(static_cast<int>(FormLayout::Numbered)));
        QVERIFY(edit(&dialog, "netNameEdit")->isEnabled());
        QVERIFY(edit(&dialog, "preparedByEdit")->isEnabled());
        edit(&dialog, "netNameEdit")->setText(QString(150, QLatin1Char('n')));
        // U+00E9 is one character here and the two bytes C3 A9 in the setting, which is kept as
        // UTF-8.
        edit(&dialog, "preparedByEdit")->setText(QStringLiteral("Ann \u00e9"));
        QVERIFY(settings_.formLayout == FormLayout::Classic); // not before OK
        dialog.accept();
        QVERIFY(settings_.formLayout == FormLayout::Numbered);
        // 150 letters were typed and 99 are kept, the same limit as for the task number.
        QCOMPARE(settings_.icsNetName, std::string(99, 'n'));
        QCOMPARE(settings_.icsPreparedBy, std::string("Ann \xC3\xA9"));

        // A second dialog on the same settings shows that the stored choice is read back as well
        // as written.
        gui::CIcs309Dialog again(settings_);
        QCOMPARE(again.findChild<QComboBox*>(QStringLiteral("formLayoutCombo"))->currentData(),
                 QVariant(static_cast<int>(FormLayout::Numbered)));
        click(&again, "clearFieldsButton");
        QVERIFY(edit(&again, "netNameEdit")->text().isEmpty());
        QVERIFY(edit(&again, "preparedByEdit")->text().isEmpty());
    }

    void browseFillsThePath() {
        FakeUiServices ui;
        ui.saveFileAnswers.enqueue(QStringLiteral("/tmp/chosen.pdf"));
        gui::CIcs309Dialog dialog(settings_);
        // Noted before the click, because the chosen file replaces it in the edit.
        const QString shown = edit(&dialog, "pdfPathEdit")->text();
        click(&dialog, "browseButton");
        QCOMPARE(ui.saveFileRequests.size(), 1);
        QCOMPARE(ui.saveFileRequests[0].title, QStringLiteral("PDF file for ICS-309"));
        const QList<QPair<QString, QString>> filters{
            {QStringLiteral("PDF (*.PDF)"), QStringLiteral("*.pdf")},
            {QStringLiteral("All files (*.*)"), QStringLiteral("*.*")}};
        QCOMPARE(ui.saveFileRequests[0].filters, filters);
        // The chooser opens at the report's path, not in the working folder.
        QVERIFY(!shown.isEmpty());
        QCOMPARE(ui.saveFileRequests[0].initialPath, shown);
        QCOMPARE(edit(&dialog, "pdfPathEdit")->text(), QStringLiteral("/tmp/chosen.pdf"));
        // The chosen file had reached the edit, but rejecting the dialog keeps it out of the
        // settings.
        dialog.reject();
        QVERIFY(settings_.icsPdfPath != "/tmp/chosen.pdf");
    }

    void cancelWritesNothingAndKeepsTheSettings() {
        FakeUiServices ui;
        settings_.icsPdfPath.clear();
        settings_.icsTaskName = "Before";
        // A converter that would succeed, so the files checked below are missing because of Cancel
        // and not because of a failure.
        choices_ = hook(script("ok", okScript()), 10s);
        whenModalShows([&](QWidget* modal) {
            edit(modal, "taskNameEdit")->setText(QStringLiteral("After"));
            click(modal, "cancelButton");
        });
        gui::runIcs309ReportCommand(nullptr, settings_, list_, choices_);
        QVERIFY(settings_.icsPdfPath.empty());
        QCOMPARE(settings_.icsTaskName, std::string("Before"));
        // The HTML file comes before the PDF, so its absence shows that the work was not even
        // started.
        QVERIFY(!QFile::exists(folder_->path() + QStringLiteral("Data/MessageLog.html")));
        QVERIFY(!QFile::exists(folder_->path() + QStringLiteral("Data/ICS309.pdf")));
        QVERIFY(ui.messages.isEmpty());
    }

    // The converter column names the script kind that scriptText() and script() understand. The
    // row that exits with 1 also asks to open the PDF, to show that a failed one is not opened.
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
        QTest::newRow("writes a cut PDF")
            << QStringLiteral("cut") << false << false << QStringLiteral("incomplete PDF");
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

        // The report of an earlier run: replaced only by a complete new one.
        QDir().mkpath(QFileInfo(pdf_).path());
        // Not the same bytes as sample.pdf, so the checks below can tell whether the old or the
        // new report is in place.
        writeFile(pdf_, QByteArray::fromStdString(minimalPdf(5)));

        FakeUiServices ui;
        // The 1500 ms limit ends the row whose script sleeps for 600 seconds, and leaves the quick
        // scripts enough time.
        choices_ = hook(script(converter, scriptText(converter)), 1500ms);
        whenModalShows([&](QWidget* modal) { confirmIcs309(modal, pdf_, openAfter); });
        QElapsedTimer clock;
        clock.start();
        gui::runIcs309ReportCommand(nullptr, settings_, list_, choices_);
        // Far below the 600 seconds of the hanging script, so that row can pass only if the time
        // limit took effect.
        QVERIFY(clock.elapsed() < 10000);
        QVERIFY(QApplication::overrideCursor() == nullptr);
        // Expected in every row: the HTML is written before the converter runs and stays even when
        // the PDF fails.
        QVERIFY(QFile::exists(folder_->path() + QStringLiteral("Data/MessageLog.html")));

        // Taken after the command has returned, since reading the log closes it.
        const QString log = logSoFar();
        if (succeeds) {
            // Equal to the sample byte for byte, so the earlier report was replaced as a whole.
            QCOMPARE(readFile(pdf_), QByteArray::fromStdString(minimalPdf()));
            QVERIFY(log.contains(QStringLiteral("Successfully created pdf file ") + pdf_));
            // Either the document is opened or a message is shown, not both.
            if (openAfter) {
                QCOMPARE(ui.openedDocuments, QStringList{pdf_});
                QVERIFY(ui.messages.isEmpty());
            } else {
                QVERIFY(ui.openedDocuments.isEmpty());
                QCOMPARE(ui.messages.size(), 1);
                QCOMPARE(ui.messages[0].caption, QStringLiteral("Success"));
                QCOMPARE(ui.messages[0].icon, QMessageBox::Information);
                QCOMPARE(ui.messages[0].text, QStringLiteral("Successfully created %1").arg(pdf_));
                QCOMPARE(ui.messages[0].details,
                         QStringLiteral("Made with the convert-ok.sh converter."));
            }
        } else {
            // The previous report stays as it was.
            QCOMPARE(readFile(pdf_), QByteArray::fromStdString(minimalPdf(5)));
            // Both log checks are needed: the failure must be written down, and no success may be
            // claimed beside it.
            QVERIFY(!log.contains(QStringLiteral("Successfully created pdf file")));
            QVERIFY(log.contains(QStringLiteral("Unable to create pdf file ") + pdf_));
            QVERIFY(ui.openedDocuments.isEmpty());
            QCOMPARE(ui.messages.size(), 1);
            QCOMPARE(ui.messages[0].caption, QStringLiteral("PDF creation error"));
            QCOMPARE(ui.messages[0].icon, QMessageBox::Critical);
            QCOMPARE(ui.messages[0].text, QStringLiteral("Unable to create PDF file"));
            // Only a part of the reason is compared; the full text is printed if the check fails.
            QVERIFY2(ui.messages[0].details.contains(details), qPrintable(ui.messages[0].details));
        }
    }

    void htmlFailureHasItsOwnMessage() {
        // A file where the program folder belongs: the HTML file cannot be written.
        writeFile(folder_->path() + QStringLiteral("blocker"), "not a folder");
        // "blocker" is a plain file, so no path below it can be created. The log was opened by
        // init() before this change and is not affected.
        settings_.programFolder = (folder_->path() + QStringLiteral("blocker/")).toStdString();
        FakeUiServices ui;
        // The converter itself would work, which leaves the HTML step as the only cause of the
        // error.
        choices_ = hook(script("ok", okScript()), 1500ms);
        whenModalShows([&](QWidget* modal) { confirmIcs309(modal, pdf_, true); });
        gui::runIcs309ReportCommand(nullptr, settings_, list_, choices_);
        QCOMPARE(ui.messages.size(), 1);
        QCOMPARE(ui.messages[0].caption, QStringLiteral("File creation error"));
        QCOMPARE(ui.messages[0].text, QStringLiteral("Error creating html file"));
        QCOMPARE(ui.messages[0].icon, QMessageBox::NoIcon);
        QVERIFY(ui.openedDocuments.isEmpty());
        // Without the HTML there is nothing to convert, so no PDF may appear.
        QVERIFY(!QFile::exists(pdf_));
    }

    void progressDialogCancelStopsTheConverter() {
        FakeUiServices ui;
        // The time limit of 60 seconds is far above the 10 seconds allowed below, so a quick end
        // can only come from the Cancel button.
        choices_ = hook(script("hang", hangScript()), 60s);
        // The checks in the inner handler run only if the progress dialog appears. This flag makes
        // the test fail if it never does.
        bool progressShown = false;
        whenModalShows([&](QWidget* modal) {
            whenModalShows([&](QWidget* progress) {
                auto* dialog = qobject_cast<gui::CPdfProgressDialog*>(progress);
                QVERIFY(dialog != nullptr);
                progressShown = true;
                QVERIFY(dialog->windowTitle().isEmpty());
                const QList<QLabel*> labels = dialog->findChildren<QLabel*>();
                QStringList texts;
                // The labels are compared by text, wherever they stand in the dialog. The last one
                // names the script file, convert-hang.sh, as the maker.
                for (const QLabel* label : labels)
                    texts << label->text();
                QVERIFY(texts.contains(QStringLiteral("Creating pdf file...")));
                QVERIFY(texts.contains(QStringLiteral("This could take several minutes.")));
                QVERIFY(texts.contains(QStringLiteral("With the convert-hang.sh converter")));
                // The window is painted and takes input while the converter runs.
                QTest::qWait(300);
                // Still visible after 300 ms of running events, so the wait for the converter does
                // not block the window.
                QVERIFY(dialog->isVisible());
                click(dialog, "cancelButton");
            });
            confirmIcs309(modal, pdf_, false);
        });
        QElapsedTimer clock;
        clock.start();
        gui::runIcs309ReportCommand(nullptr, settings_, list_, choices_);
        QVERIFY(progressShown);
        QVERIFY(clock.elapsed() < 10000);
        QVERIFY(ui.messages.isEmpty()); // no success claimed, nothing to confirm
        QVERIFY(ui.openedDocuments.isEmpty());
        // init() puts no report at this path, so any file here would have been left by the stopped
        // converter.
        QVERIFY(!QFile::exists(pdf_));
        const QString log = logSoFar();
        QVERIFY(!log.contains(QStringLiteral("Successfully created pdf file")));
    }

    void escapeOnTheProgressDialogOnlyAsks() {
        gui::CPdfProgressDialog dialog;
        int cancels = 0;
        // Counts the signals, so the check below can tell one request from two.
        connect(&dialog, &gui::CPdfProgressDialog::cancelClicked, this, [&] { ++cancels; });
        dialog.show();
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QTest::keyClick(&dialog, Qt::Key_Escape);
        // Two key presses but one signal: a repeated request to cancel is not sent again.
        QCOMPARE(cancels, 1);
        QVERIFY(dialog.isVisible()); // up until the converter has stopped
        QVERIFY(dialog.cancelRequested());
        // finish() is what takes the dialog down; Escape only recorded the request.
        dialog.finish();
        QVERIFY(!dialog.isVisible());
    }

    // "Generate ICS-309 report" with each real maker: the built-in writer
    // always, the converter where it is installed.
    void realMakers_data() {
        // The enum travels as an int, which needs no registration as a meta type; realMakers()
        // casts it back.
        QTest::addColumn<int>("engine");
        QTest::addColumn<QString>("maker");
        QTest::newRow("built-in writer")
            << static_cast<int>(PdfEngine::Builtin) << QStringLiteral("built-in PDF writer");
        QTest::newRow("converter")
            << static_cast<int>(PdfEngine::Converter) << QStringLiteral("wkhtmltopdf converter");
    }

    void realMakers() {
        QFETCH(int, engine);
        QFETCH(QString, maker);
        // Only the converter row depends on an installed program. QSKIP ends that row and leaves
        // the one of the built-in writer alone.
        if (engine == static_cast<int>(PdfEngine::Converter) &&
            QStandardPaths::findExecutable(QStringLiteral("wkhtmltopdf")).isEmpty())
            QSKIP("wkhtmltopdf is not installed");
        settings_.pdfEngine = static_cast<PdfEngine>(engine);
        FakeUiServices ui;
        // Stays empty if the PDF is finished before the progress dialog comes up, and the check
        // below accepts that.
        QString progressMaker;
        whenModalShows([&](QWidget* modal) {
            whenModalShows([&](QWidget* progress) {
                auto* label = progress->findChild<QLabel*>(QStringLiteral("makerLabel"));
                progressMaker = label != nullptr ? label->text() : QString();
            });
            // Chosen before confirmIcs309() presses the button, so that the size goes into the
            // settings with the rest.
            modal->findChild<QComboBox*>(QStringLiteral("paperSizeCombo"))
                ->setCurrentText(QStringLiteral("US Letter"));
            confirmIcs309(modal, pdf_, false);
        });
        // choices_ is unset here, so the engine set above decides which maker does the work.
        gui::runIcs309ReportCommand(nullptr, settings_, list_, choices_);
        QCOMPARE(ui.messages.size(), 1);
        QCOMPARE(ui.messages[0].text, QStringLiteral("Successfully created %1").arg(pdf_));
        QCOMPARE(ui.messages[0].details, QStringLiteral("Made with the %1.").arg(maker));
        // Either no progress dialog was seen, or it named the same maker as the final message.
        QVERIFY(progressMaker.isEmpty() || progressMaker == QStringLiteral("With the ") + maker);
        QVERIFY(readFile(pdf_).startsWith("%PDF-"));
        QVERIFY(settings_.paperSize == PaperSize::Letter);
        QProcess info;
        // An outside program reads the page size. It has to be installed, as waitForFinished()
        // returns false when the program could not start.
        info.start(QStringLiteral("pdfinfo"), {pdf_});
        QVERIFY(info.waitForFinished(30000));
        // US Letter is 8.5 by 11 inches, which at 72 points to the inch gives 612 by 792. A4 would
        // show other numbers.
        QVERIFY2(info.readAllStandardOutput().contains("612 x 792 pts (letter)"), "not Letter");
    }

  private:
    // Fills the members in the order they are declared: the converter's path, its time limit, and
    // a third one left unset.
    static gui::Ics309Choices hook(const QString& converter, std::chrono::milliseconds timeout) {
        return {converter.toStdString(), timeout, std::nullopt};
    }
    // The activity log as written so far (it is buffered: close it first).
    QString logSoFar() const {
        // The log stays closed afterwards, so this is called once the command is done; cleanup()
        // closes it again.
        closeActivityLog();
        return QString::fromUtf8(folder_->logText());
    }
    // The converter's output file is its last argument.
    QString okScript() const {
        // The loop runs over all arguments and leaves the last one in "out". Both paths are quoted
        // because they may hold spaces, as "report 1.pdf" does.
        return QStringLiteral("for a; do out=$a; done\ncp '%1' \"$out\"\nexit 0\n")
            .arg(folder_->path() + QStringLiteral("sample.pdf"));
    }
    // exec puts sleep in the place of the shell, so stopping the converter process stops the sleep
    // itself and leaves no child behind.
    static QString hangScript() { return QStringLiteral("exec sleep 600\n"); }

    QString scriptText(const QString& kind) const {
        if (kind == QLatin1String("ok"))
            return okScript();
        // The shell's printf turns %% into one percent sign, so the file starts like a PDF and
        // then breaks off inside its first object.
        if (kind == QLatin1String("cut"))
            return QStringLiteral("for a; do out=$a; done\nprintf '%%PDF-1.4\\n1 0 obj' > "
                                  "\"$out\"\n");
        // The reason goes to standard error and the exit status is 1, the number the matching row
        // looks for.
        if (kind == QLatin1String("fail"))
            return QStringLiteral("echo 'cannot read input' >&2\nexit 1\n");
        // Exits with 0 but writes no file, so the exit status alone must not count as success.
        if (kind == QLatin1String("silent"))
            return QStringLiteral("exit 0\n");
        // Serves "hang", and also "missing", where the text is never used because script() returns
        // before it writes anything.
        return hangScript();
    }

    // A converter script in the program folder; "missing" names none.
    QString script(const QString& kind, const QString& body) {
        // The kind becomes part of the file name: "ok" gives convert-ok.sh, the name the dialog
        // and the messages then show.
        const QString path =
            folder_->path() + QStringLiteral("convert-") + kind + QStringLiteral(".sh");
        // The path is returned without a file behind it, so starting the converter fails.
        if (kind == QLatin1String("missing"))
            return path;
        writeFile(path, "#!/bin/sh\n" + body.toUtf8());
        // The file has to exist before its permissions can be set, and without the execute bit the
        // script could not be started as a program.
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                        QFileDevice::ExeOwner);
        return path;
    }
    // Lets the tests pass plain literals. QLatin1String does not convert back to const char*, so
    // the call goes to the overload above and not to itself.
    QString script(const char* kind, const QString& body) {
        return script(QLatin1String(kind), body);
    }

    // Replaces what the file held but creates no folders, so the folder has to exist first. The
    // file is closed on return, so a script is complete on disk before it is run.
    static void writeFile(const QString& path, const QByteArray& bytes) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // A file that cannot be opened reads as empty, so comparing it with a real PDF fails the check
    // instead of passing unnoticed.
    static QByteArray readFile(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    std::unique_ptr<TempProgramFolder> folder_;
    ProgramSettings settings_;
    MessageList list_;
    std::optional<gui::Ics309Choices> choices_; // the converter of each test
    // The report path that the command tests type into the dialog, set anew by init() because it
    // lies inside the folder of the test.
    QString pdf_;
};

QTEST_MAIN(Ics309CommandTest)
#include "tst_reports_ics309.moc"
