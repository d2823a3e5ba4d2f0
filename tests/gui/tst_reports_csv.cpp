// The CSV command end to end: its dialog, the retry loop, the outcome.

#include <QCheckBox>

#include <memory>

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

#include "core/store/message_order.h"
#include "core/store/store_load.h"
#include "core/store/store_reader.h"
#include "gui/reports/csv_file_dialog.h"
#include "gui/reports/report_commands.h"
#include "gui_test_support.h"

using namespace corvane;
using namespace corvane::testing;

namespace {

// Fills the CSV dialog and presses one of its buttons.
void driveCsvDialog(QWidget* modal, const QString& path, bool openAfter, const char* button,
                    QString* shownPath = nullptr) {
    // QVERIFY returns from this helper alone, so a window of another kind fails the test here,
    // before any child widget is looked up or any button pressed.
    auto* dialog = qobject_cast<gui::CCsvFileDialog*>(modal);
    QVERIFY(dialog != nullptr);
    auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("csvPathEdit"));
    // Read before the edit is changed, so the caller gets the path the dialog showed by itself.
    // The retry tests compare it with the path that was refused.
    if (shownPath != nullptr)
        *shownPath = edit->text();
    // A null string, as QString() gives, leaves the edit alone. An empty string that is not null
    // would clear it.
    if (!path.isNull())
        edit->setText(path);
    // Set in both directions, so the outcome does not depend on what the settings had put into the
    // box.
    dialog->findChild<QCheckBox*>(QStringLiteral("openAfterCheck"))->setChecked(openAfter);
    // A real click, so the dialog's own checks decide whether it closes. The button comes last
    // because everything entered after it would be too late.
    QTest::mouseClick(dialog->findChild<QPushButton*>(QLatin1String(button)), Qt::LeftButton);
}

// An unreadable file and an empty one both give an empty array, so comparing the result with a
// text that is not empty catches either case.
QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Qt Test runs each private slot as a test, once per row where a matching _data slot exists. A
// test that expects a dialog registers its handler before it runs the command, because the command
// returns only when its dialogs are done. The checks after it then see the final state: settings,
// files, and the messages and open requests recorded by FakeUiServices.
class CsvCommandTest : public QObject {
    Q_OBJECT

  private slots:
    // Runs before every test and every data row, so none sees settings or files changed by
    // another. The order matters: the settings come from the folder, and the list is loaded from
    // the place and call sign they name.
    void init() {
        folder_ = std::make_unique<TempProgramFolder>();
        settings_ = folder_->settings();
        list_ = loadMessageStore(settings_.installFolder, settings_.callSign);
    }

    // Uses the dialog without the command around it, so what is checked here is only how it reads
    // the settings, edits its own copy and stores it at OK.
    void dialogShowsAndStoresTheSettings() {
        settings_.csvPath = "/tmp/before.csv";
        // Starts as false, so the true found at the end can only come from the ticked box.
        settings_.openCsvAfter = false;
        gui::CCsvFileDialog dialog(settings_);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Create CSV message log file"));
        // The object names are a contract with the dialog: findChild returns null for a name that
        // no child has, and the lines below use the pointers unchecked.
        auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("csvPathEdit"));
        auto* check = dialog.findChild<QCheckBox*>(QStringLiteral("openAfterCheck"));
        auto* create = dialog.findChild<QPushButton*>(QStringLiteral("createFileButton"));
        QCOMPARE(edit->text(), QStringLiteral("/tmp/before.csv"));
        QVERIFY(!check->isChecked());
        QCOMPARE(shownText(check->text()), QStringLiteral("Open the CSV file after creating it"));
        QCOMPARE(shownText(create->text()), QStringLiteral("Create file"));
        QCOMPARE(mnemonicProblems(&dialog), QStringList());
        QVERIFY(create->isDefault());

        // Must exist before the Browse click, so that the request for a file name is recorded and
        // answered here.
        FakeUiServices ui;
        // One answer for two clicks: the first takes it, and the second finds the queue empty,
        // which counts as a cancelled chooser.
        ui.saveFileAnswers.enqueue(QStringLiteral("/tmp/chosen.csv"));
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("browseButton")),
                          Qt::LeftButton);
        QCOMPARE(ui.saveFileRequests.size(), 1);
        QCOMPARE(ui.saveFileRequests[0].title, QStringLiteral("CSV file"));
        // The whole list is compared, so the order of the filters counts as well as their texts.
        const QList<QPair<QString, QString>> filters{
            {QStringLiteral("CSV (*.CSV)"), QStringLiteral("*.csv")},
            {QStringLiteral("All files (*.*)"), QStringLiteral("*.*")}};
        QCOMPARE(ui.saveFileRequests[0].filters, filters);
        // The chooser opens at the report's path, not in the working folder.
        QCOMPARE(ui.saveFileRequests[0].initialPath, QStringLiteral("/tmp/before.csv"));
        QCOMPARE(edit->text(), QStringLiteral("/tmp/chosen.csv"));
        QCOMPARE(settings_.csvPath, std::string("/tmp/before.csv")); // nothing stored before OK

        // A cancelled chooser leaves the edit as it was.
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("browseButton")),
                          Qt::LeftButton);
        // Still the first answer: the cancelled chooser neither cleared the edit nor put the old
        // path back.
        QCOMPARE(edit->text(), QStringLiteral("/tmp/chosen.csv"));

        // A path over 299 bytes would be cut and name another file: OK
        // refuses it and keeps the dialog open. 149 characters of two bytes
        // and the five of "/tmp/" make 303 bytes.
        QVERIFY(edit->toolTip().contains(QStringLiteral("299 bytes")));
        // Only 154 characters long, so a limit counted in characters would let this path through.
        // It is the UTF-8 form that goes over.
        edit->setText(QStringLiteral("/tmp/") + QString(149, QChar(0x00E9)));
        check->setChecked(true);
        // Called directly, as the dialog is not shown in this test. The refusal can be seen from
        // the message and the unchanged setting.
        dialog.accept();
        QCOMPARE(ui.messages.size(), 1);
        QCOMPARE(ui.messages[0].caption, QStringLiteral("Path too long"));
        QCOMPARE(settings_.csvPath, std::string("/tmp/before.csv"));
        // 299 bytes fit, and are kept whole.
        edit->setText(QStringLiteral("/tmp/") + QString(147, QChar(0x00E9)));
        // 5 bytes for "/tmp/" and 147 times 2 make exactly 299. The same dialog accepts after
        // having refused, so the refusal leaves it usable.
        dialog.accept();
        // The count still includes the earlier refusal; a size of 1 means that this second attempt
        // added no message.
        QCOMPARE(ui.messages.size(), 1);
        QCOMPARE(QString::fromStdString(settings_.csvPath),
                 QStringLiteral("/tmp/") + QString(147, QChar(0x00E9)));
        QVERIFY(settings_.openCsvAfter);
    }

    // The spreadsheet choices: shown from the settings, edited, stored at OK.
    void dialogEditsTheSpreadsheetChoices() {
        // Each starting value differs from the one expected at the end: encoding index 1 becomes
        // 2, delimiter index 2 becomes 1, and the columns change both in order and in number.
        settings_.csvEncoding = CsvEncoding::Utf8;
        settings_.csvDelimiter = CsvDelimiter::Tab;
        settings_.csvColumns = {CsvColumn::Subject, CsvColumn::Date};
        gui::CCsvFileDialog dialog(settings_);
        auto* encoding = dialog.findChild<QComboBox*>(QStringLiteral("encodingCombo"));
        auto* note = dialog.findChild<QLabel*>(QStringLiteral("encodingNote"));
        auto* delimiter = dialog.findChild<QComboBox*>(QStringLiteral("delimiterCombo"));
        auto* columns = dialog.findChild<QListWidget*>(QStringLiteral("columnList"));
        auto* up = dialog.findChild<QPushButton*>(QStringLiteral("columnUpButton"));
        auto* down = dialog.findChild<QPushButton*>(QStringLiteral("columnDownButton"));
        auto* create = dialog.findChild<QPushButton*>(QStringLiteral("createFileButton"));
        QCOMPARE(encoding->count(), 3);
        QCOMPARE(encoding->currentIndex(), 1);
        QVERIFY(note->text().contains(QStringLiteral("UTF-8")));
        // The note has to follow the choice at once, while the dialog is open, and not only after
        // OK.
        encoding->setCurrentIndex(2);
        QVERIFY(note->text().contains(QStringLiteral("Excel")));
        QCOMPARE(delimiter->currentIndex(), 2);
        delimiter->setCurrentIndex(1);

        // The chosen columns first and ticked, then the others.
        QCOMPARE(columns->count(), 12);
        QCOMPARE(columns->item(0)->text(), QStringLiteral("Subject"));
        QCOMPARE(columns->item(1)->text(), QStringLiteral("Date"));
        // Row 2 is the first after the two chosen columns, so the ticked block ends there.
        QCOMPARE(columns->item(2)->checkState(), Qt::Unchecked);
        QCOMPARE(columns->currentRow(), 0);
        // The first row has nowhere to go up to; the last row is checked in the same way for the
        // other button below.
        QVERIFY(!up->isEnabled());
        QTest::mouseClick(down, Qt::LeftButton); // Date, Subject
        QCOMPARE(columns->item(1)->text(), QStringLiteral("Subject"));
        // The selection moves with the column, so pressing the button again would carry the same
        // column further.
        QCOMPARE(columns->currentRow(), 1);
        // Ticking does not move a row. The stored order is the order of the ticked rows from top
        // to bottom, here 0, 1 and 8.
        columns->item(8)->setCheckState(Qt::Checked); // RecipientCount
        columns->setCurrentRow(columns->count() - 1); // Station, last
        QVERIFY(!down->isEnabled());
        // Moves the last column from row 11 to row 10. It is not ticked and does not pass row 8,
        // so the stored columns stay the same.
        QTest::mouseClick(up, Qt::LeftButton);

        // No column: nothing to create.
        std::vector<Qt::CheckState> states;
        // The ticks are noted before they are removed, so that the second loop can put back
        // exactly the same choice.
        for (int i = 0; i < columns->count(); ++i) {
            states.push_back(columns->item(i)->checkState());
            columns->item(i)->setCheckState(Qt::Unchecked);
        }
        QVERIFY(!create->isEnabled());
        for (int i = 0; i < columns->count(); ++i)
            columns->item(i)->setCheckState(states[static_cast<std::size_t>(i)]);
        // The button follows the ticks both ways: disabled with none, enabled again once some are
        // back.
        QVERIFY(create->isEnabled());

        QTest::mouseClick(create, Qt::LeftButton);
        QCOMPARE(settings_.csvEncoding, CsvEncoding::Utf8Bom);
        QCOMPARE(settings_.csvDelimiter, CsvDelimiter::Semicolon);
        // The inner parentheses are needed: without them the preprocessor would take the commas in
        // the braces as separators between macro arguments.
        QVERIFY((settings_.csvColumns ==
                 CsvColumns{CsvColumn::Date, CsvColumn::Subject, CsvColumn::RecipientCount}));
    }

    // The dialog is given a path and an open choice that both differ from the settings, so
    // anything stored in spite of Cancel would show.
    void cancelWritesNothingAndKeepsTheSettings() {
        FakeUiServices ui;
        const QString path = folder_->path() + QStringLiteral("out.csv");
        settings_.csvPath = "/kept/path.csv";
        settings_.openCsvAfter = true;
        whenModalShows([&](QWidget* modal) { driveCsvDialog(modal, path, false, "cancelButton"); });
        gui::runCsvReportCommand(nullptr, settings_, list_);
        QCOMPARE(settings_.csvPath, std::string("/kept/path.csv"));
        QVERIFY(settings_.openCsvAfter);
        QVERIFY(!QFile::exists(path));
        QVERIFY(ui.messages.isEmpty());
        QVERIFY(ui.openedDocuments.isEmpty());
    }

    void successReportsTheRowCount() {
        FakeUiServices ui;
        // The comma, the space and the quotes have a meaning inside CSV data, but here they are
        // part of the file name and must come through unchanged in the file, the message and the
        // setting.
        const QString path = folder_->path() + QStringLiteral("log, \"one\".csv");
        whenModalShows(
            [&](QWidget* modal) { driveCsvDialog(modal, path, false, "createFileButton"); });
        gui::runCsvReportCommand(nullptr, settings_, list_);

        // Inbox, Read Items, Outbox and Sent Items are shown by default: four messages.
        QCOMPARE(ui.messages.size(), 1);
        QCOMPARE(ui.messages[0].caption, QStringLiteral("Success"));
        QCOMPARE(ui.messages[0].icon, QMessageBox::Information);
        QCOMPARE(ui.messages[0].text, QStringLiteral("Wrote 4 entries to %1").arg(path));
        // The box was not ticked, so the result is told in a message and no program is started.
        QVERIFY(ui.openedDocuments.isEmpty());
        QCOMPARE(settings_.csvPath, path.toStdString());
        QVERIFY(!settings_.openCsvAfter);
        const QByteArray csv = fileBytes(path);
        QVERIFY(csv.startsWith("Date,ShortDate,From,To,Subject,MessageID\r\n"));
        // One line end for the header and one for each of the four messages. A missing end on the
        // last row would give 4, and a line break inside a field would give more than 5.
        QCOMPARE(csv.count("\r\n"), 5);
    }

    void openAfterGoesToTheDesktopWithoutAMessage() {
        // The file opened: nothing more to say (a failed open is reported,
        // see openAfterWithNoOpenerExplains).
        FakeUiServices ui;
        const QString path = folder_->path() + QStringLiteral("open.csv");
        whenModalShows(
            [&](QWidget* modal) { driveCsvDialog(modal, path, true, "createFileButton"); });
        gui::runCsvReportCommand(nullptr, settings_, list_);
        // Exactly one request, with the path as it was typed.
        QCOMPARE(ui.openedDocuments, QStringList{path});
        QVERIFY(ui.messages.isEmpty());
        QVERIFY(QFile::exists(path));
        // Null means that no override cursor is left over, so a busy cursor set on the way has
        // been taken back.
        QVERIFY(QApplication::overrideCursor() == nullptr);
    }

    // The error has to lead back to the dialog, so two dialogs appear in one run of the command,
    // with the message between them.
    void impossiblePathAsksAgainShowingIt() {
        FakeUiServices ui;
        // Neither "missing" nor "folder" exists. The command is expected to report this and not to
        // create the folders.
        const QString bad = folder_->path() + QStringLiteral("missing/folder/log.csv");
        QString shownAgain;
        // The inner handler is registered before Create is pressed, so it is ready when the failed
        // write brings the dialog back. Both handlers capture locals by reference, which holds
        // because the command returns before these go out of scope.
        whenModalShows([&](QWidget* modal) {
            // The second dialog, after the error: it shows the bad path; cancel it.
            whenModalShows([&](QWidget* again) {
                driveCsvDialog(again, QString(), false, "cancelButton", &shownAgain);
            });
            driveCsvDialog(modal, bad, false, "createFileButton");
        });
        gui::runCsvReportCommand(nullptr, settings_, list_);

        QCOMPARE(ui.messages.size(), 1);
        QCOMPARE(ui.messages[0].caption, QStringLiteral("File creation error"));
        QCOMPARE(ui.messages[0].icon, QMessageBox::Critical);
        QCOMPARE(ui.messages[0].text, QStringLiteral("Unable to create file: %1").arg(bad));
        QVERIFY(!ui.messages[0].details.isEmpty()); // the reason
        QCOMPARE(shownAgain, bad);
        // The first dialog stored the path when Create was pressed. Cancelling the second one does
        // not bring the earlier value back.
        QCOMPARE(settings_.csvPath, bad.toStdString()); // kept after Cancel
        QVERIFY(!QFile::exists(bad));
    }

    // Same nesting as in the test above, but the second dialog gets a usable path, so the loop
    // ends with a report.
    void retryAfterAFailureCanSucceed() {
        FakeUiServices ui;
        const QString bad = folder_->path() + QStringLiteral("missing/log.csv");
        const QString good = folder_->path() + QStringLiteral("log.csv");
        whenModalShows([&](QWidget* modal) {
            whenModalShows(
                [&](QWidget* again) { driveCsvDialog(again, good, false, "createFileButton"); });
            driveCsvDialog(modal, bad, false, "createFileButton");
        });
        gui::runCsvReportCommand(nullptr, settings_, list_);
        // The error of the first attempt and the success of the second, in that order; the good
        // attempt still writes all four entries.
        QCOMPARE(ui.messages.size(), 2);
        QCOMPARE(ui.messages[0].caption, QStringLiteral("File creation error"));
        QCOMPARE(ui.messages[1].text, QStringLiteral("Wrote 4 entries to %1").arg(good));
        QVERIFY(QFile::exists(good));
    }

    void storeFilesAreRefusedAndTheDialogComesBack() {
        FakeUiServices ui;
        // The guard is made from this loaded store. The path below leads to
        // N0CALL/Data/Registry.txt once "./" and "Data/../" are resolved, so comparing the plain
        // strings would not find the match.
        const StoreLoad store = loadStore(settings_.installFolder, settings_.callSign);
        const ReportGuard guard(store, settings_);
        // Spelled another way than the store's own path.
        const QString index =
            folder_->installFolder() + QStringLiteral("/N0CALL/./Data/../Data/Registry.txt");
        // Read before the command runs, to prove afterwards that the refused file kept its
        // contents.
        const QByteArray before = fileBytes(index);
        QString shownAgain;
        whenModalShows([&](QWidget* modal) {
            whenModalShows([&](QWidget* again) {
                driveCsvDialog(again, QString(), false, "cancelButton", &shownAgain);
            });
            driveCsvDialog(modal, index, false, "createFileButton");
        });
        gui::runCsvReportCommand(nullptr, settings_, gui::borrowedList(list_),
                                 MessageFilter::fromSettings(settings_), guard);
        QCOMPARE(ui.messages.size(), 1);
        QCOMPARE(ui.messages[0].caption, QStringLiteral("File creation error"));
        QVERIFY2(ui.messages[0].details.contains(QStringLiteral("is a file of the message store")),
                 qPrintable(ui.messages[0].details));
        // The dialog shows the path as it was typed, not the resolved form.
        QCOMPARE(shownAgain, index);
        QCOMPARE(fileBytes(index), before);
    }

    // A store read in part still gives its report, and the result says what
    // is missing instead of a plain success.
    void partlyReadStoreSaysWhatIsMissing() {
        FakeUiServices ui;
        StoreLoad store = loadStore(settings_.installFolder, settings_.callSign);
        // Set by hand, so no damaged mailbox is needed. It has to be in place before the guard is
        // built from the store.
        store.shortfall = "1 of 5 message files of the Pat mailbox could not be read; see "
                          "LogFile.txt.";
        const ReportGuard guard(store, settings_);
        const QString path = folder_->path() + QStringLiteral("part.csv");
        whenModalShows(
            [&](QWidget* modal) { driveCsvDialog(modal, path, false, "createFileButton"); });
        gui::runCsvReportCommand(nullptr, settings_, gui::borrowedList(list_),
                                 MessageFilter::fromSettings(settings_), guard);
        QCOMPARE(ui.messages.size(), 1);
        // A warning takes the place of the success message: there is one message, not two.
        QCOMPARE(ui.messages[0].icon, QMessageBox::Warning);
        QCOMPARE(ui.messages[0].caption, QStringLiteral("Report incomplete"));
        QVERIFY2(ui.messages[0].text.startsWith(QStringLiteral("Wrote 4 entries to %1").arg(path)),
                 qPrintable(ui.messages[0].text));
        // The text opens with the usual count and path and closes with the shortfall word for
        // word.
        QVERIFY(ui.messages[0].text.endsWith(QString::fromStdString(store.shortfall)));
        QVERIFY(QFile::exists(path));
    }

    // A path longer than the settings keep is refused at Create, not cut.
    void tooLongPathIsRefusedInTheDialog() {
        FakeUiServices ui;
        settings_.csvPath = "/tmp/before.csv";
        // The 400 letters and ".csv" make 404 bytes even before the folder is added, well over the
        // 299 allowed.
        const QString longPath =
            folder_->path() + QString(400, QLatin1Char('p')) + QStringLiteral(".csv");
        whenModalShows([&](QWidget* modal) {
            driveCsvDialog(modal, longPath, false, "createFileButton");
            QVERIFY(modal->isVisible()); // still open for a correction
            // The dialog stayed open after the refusal, so it has to be cancelled here; otherwise
            // the command would go on waiting for it.
            QTest::mouseClick(modal->findChild<QPushButton*>(QStringLiteral("cancelButton")),
                              Qt::LeftButton);
        });
        gui::runCsvReportCommand(nullptr, settings_, list_);
        QCOMPARE(ui.messages.size(), 1);
        QCOMPARE(ui.messages[0].caption, QStringLiteral("Path too long"));
        QVERIFY(ui.messages[0].text.contains(QStringLiteral("at most 299 bytes")));
        QCOMPARE(settings_.csvPath, std::string("/tmp/before.csv"));
    }

    // list_ still holds the messages loaded by init(), so the refusal comes from the guard and not
    // from an empty list.
    void unreadStoreGivesNoReport() {
        FakeUiServices ui;
        const StoreLoad store = loadStore(folder_->path().toStdString() + "nowhere", "N0CALL");
        const ReportGuard guard(store, settings_);
        // No dialog will ask for a path, so one is set here to give the last check a file name to
        // look for.
        settings_.csvPath = (folder_->path() + QStringLiteral("unread.csv")).toStdString();
        ModalDriver driver; // no dialog is expected: any would be rejected and counted
        gui::runCsvReportCommand(nullptr, settings_, gui::borrowedList(list_),
                                 MessageFilter::fromSettings(settings_), guard);
        QCOMPARE(driver.unexpected, 0);
        QCOMPARE(ui.messages.size(), 1);
        QVERIFY(ui.messages[0].details.contains(QStringLiteral("Paths tried: ")));
        QVERIFY(!QFile::exists(QString::fromStdString(settings_.csvPath)));
    }

    // Each row runs the test once, with a fresh folder from init().
    void emptySelectionAsksFirst_data() {
        QTest::addColumn<bool>("write");
        QTest::newRow("Yes writes the header only") << true;
        QTest::newRow("No writes nothing") << false;
    }

    void emptySelectionAsksFirst() {
        QFETCH(bool, write);
        FakeUiServices ui;
        // Queued before the command runs, because the question is asked and answered inside it.
        ui.messageAnswers.enqueue(write ? QMessageBox::Yes : QMessageBox::No);
        const QString path = folder_->path() + QStringLiteral("empty.csv");
        const MessageList empty;
        ModalDriver driver;
        // Only the Yes row expects the dialog. In the No row nothing is registered, so a dialog
        // would count as unexpected.
        if (write)
            driver.then(
                [&](QDialog* modal) { driveCsvDialog(modal, path, false, "createFileButton"); });
        gui::runCsvReportCommand(nullptr, settings_, empty);
        QCOMPARE(driver.unexpected, 0);
        // Nothing pending means that the handler registered for the Yes row was really used, so
        // the dialog did appear.
        QCOMPARE(driver.pending(), 0);
        // Yes gives the question and then the success message; No gives the question alone.
        QCOMPARE(ui.messages.size(), write ? 2 : 1);
        QCOMPARE(ui.messages[0].caption, QStringLiteral("Empty report"));
        QCOMPARE(ui.messages[0].text,
                 QStringLiteral(
                     "No message matches the folders and dates chosen. Write an empty report?"));
        QCOMPARE(ui.messages[0].buttons,
                 (QStringList{QStringLiteral("Yes"), QStringLiteral("No")}));
        if (write) {
            QCOMPARE(ui.messages[1].text, QStringLiteral("Wrote 0 entries to %1").arg(path));
            // The header is complete with its line end, and nothing follows it.
            QCOMPARE(fileBytes(path), QByteArray("Date,ShortDate,From,To,Subject,MessageID\r\n"));
        } else {
            QVERIFY(!QFile::exists(path));
        }
    }

    // Three of the four combinations: choosing to open the folder makes no sense where folders
    // cannot be opened, as the button is then not offered.
    void openAfterWithNoOpenerExplains_data() {
        QTest::addColumn<bool>("foldersOpenable");
        QTest::addColumn<bool>("openFolder");
        QTest::newRow("Open folder chosen") << true << true;
        QTest::newRow("OK chosen") << true << false;
        QTest::newRow("no file manager either") << false << false;
    }

    void openAfterWithNoOpenerExplains() {
        QFETCH(bool, foldersOpenable);
        QFETCH(bool, openFolder);
        FakeUiServices ui;
        // Set before the command runs, since it decides which buttons the message offers.
        ui.foldersOpenable = foldersOpenable;
        ui.openDocumentAnswers.enqueue(false); // no program for CSV files, no browser
        // Only the first row asks for the folder. In the other two no answer is queued, and no
        // folder may be opened.
        if (openFolder)
            ui.messageAnswers.enqueue(QMessageBox::Open);
        const QString path = folder_->path() + QStringLiteral("opened.csv");
        whenModalShows(
            [&](QWidget* modal) { driveCsvDialog(modal, path, true, "createFileButton"); });
        gui::runCsvReportCommand(nullptr, settings_, list_);
        QVERIFY(QFile::exists(path));
        // The attempt is recorded although it failed, which shows that the program was tried
        // before the message came up.
        QCOMPARE(ui.openedDocuments, QStringList{path});
        QCOMPARE(ui.messages.size(), 1);
        QCOMPARE(ui.messages[0].caption, QStringLiteral("Report written"));
        QVERIFY(ui.messages[0].text.startsWith(
            QStringLiteral("The report was written to %1, but no program").arg(path)));
        QCOMPARE(ui.messages[0].buttons,
                 (foldersOpenable ? QStringList{QStringLiteral("Open folder"), QStringLiteral("OK")}
                                  : QStringList{}));
        // absolutePath() leaves out the file name, so the folder that holds the report is
        // expected, not the report itself.
        QCOMPARE(ui.openedFolders,
                 openFolder ? QStringList{QFileInfo(path).absolutePath()} : QStringList{});
    }

  private:
    // Held by pointer so that init() can replace it for each test; the new folder is made before
    // the old one is destroyed.
    std::unique_ptr<TempProgramFolder> folder_;
    // The dialogs write their choices back into this object, which is why the tests can check it
    // after the command returns.
    ProgramSettings settings_;
    MessageList list_;
};

// Supplies main() with a QApplication, which the widgets need. The .moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(CsvCommandTest)
#include "tst_reports_csv.moc"
