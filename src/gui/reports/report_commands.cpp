#include "gui/reports/report_commands.h"

#include <atomic>
#include <optional>
#include <string_view>
#include <thread>
#include <unordered_set>

#include <QApplication>
#include <QCoreApplication>
#include <QLocale>
#include <QMetaObject>

#include "core/reports/csv_log.h"
#include "core/run/ics309_plan.h"
#include "gui/reports/csv_file_dialog.h"
#include "gui/reports/ics309_dialog.h"
#include "gui/reports/pdf_progress_dialog.h"
#include "gui/shell/cursor_scope.h"
#include "gui/shell/open_or_explain.h"
#include "gui/shell/quit_request.h"
#include "gui/shell/ui_services.h"
#include "gui/widgets/search_note.h"

namespace corvane::gui {

namespace {

// The texts of this file are translated in this context.
struct ReportCommandsText {
    Q_DECLARE_TR_FUNCTIONS(ReportCommandsText)
};

QString fromSettings(const std::string& text) {
    return QString::fromStdString(text);
}

// Runs the conversion in a worker thread while the progress dialog is up and
// modal, so the window keeps painting and Cancel can stop the converter. The
// worker shares the list: a list replaced on screen meanwhile stays whole.
Ics309Result convertWithProgress(QWidget* mainWindow, std::shared_ptr<const MessageList> list,
                                 const Ics309Plan& plan) {
    std::atomic<bool> cancel{false};

    CPdfProgressDialog progress(mainWindow);
    progress.setMakerName(QString::fromStdString(plan.makerName()));
    QObject::connect(&progress, &CPdfProgressDialog::cancelClicked, &progress,
                     [&cancel] { cancel.store(true); });

    Ics309Result result;
    std::thread worker([&, list] {
        result = generateIcs309Report(*list, plan, &cancel);
        // Queued: finish() runs inside the dialog's own event loop, even when
        // the worker ends before that loop has started.
        QMetaObject::invokeMethod(&progress, &CPdfProgressDialog::finish, Qt::QueuedConnection);
    });
    {
        // The busy shape (arrow with hourglass): the window still takes input.
        CursorScope cursor(Qt::BusyCursor);
        // Only finish() accepts; any other end must not leave the converter
        // running while the join below waits for it.
        if (progress.exec() != QDialog::Accepted)
            cancel.store(true);
    }
    worker.join();
    return result;
}

int countPassing(const MessageList& list, const MessageFilter& filter) {
    return static_cast<int>(filterMessageList(list, filter).size());
}

// With nothing to report, the user decides before any dialog: an empty log
// is a real form, but usually a sign of a wrong folder, date or search.
bool confirmEmptyReport(QWidget* mainWindow, int messages, const MessageFilter& filter) {
    if (messages > 0)
        return true;
    const QString question =
        filter.search.empty()
            ? ReportCommandsText::tr(
                  "No message matches the folders and dates chosen. Write an empty report?")
            : ReportCommandsText::tr("No message matches the folders, dates and search text "
                                     "chosen. Write an empty report?");
    return UiServices::instance().askQuestion(
               mainWindow, QMessageBox::Question, ReportCommandsText::tr("Empty report"), question,
               {{QMessageBox::Yes, QString()}, {QMessageBox::No, QString()}},
               QMessageBox::No) == QMessageBox::Yes;
}

QString noViewerText(const QString& path, const QString& viewer) {
    return ReportCommandsText::tr(
               "The report was written to %1, but no program was found to open it. "
               "Install %2, or open the file from its folder.")
        .arg(path, viewer);
}

// A store that could not be read gives no report (it would claim an empty
// log): the reason and the paths tried instead.
bool refuseUnreadStore(QWidget* mainWindow, const ReportGuard& guard) {
    if (guard.storeProblem().empty())
        return false;
    UiServices::instance().showMessage(
        mainWindow, QMessageBox::Critical, ReportCommandsText::tr("File creation error"),
        ReportCommandsText::tr("No report was written: the message store could not be read."),
        fromSettings(guard.storeProblem()));
    return true;
}

// A report of a store that was read only in part is still written (it holds
// what could be read), but its result says what is missing, never a plain
// success. True when it said so.
bool reportShortfall(QWidget* mainWindow, const ReportGuard& guard, const QString& result) {
    if (guard.storeShortfall().empty())
        return false;
    UiServices::instance().showMessage(
        mainWindow, QMessageBox::Warning, ReportCommandsText::tr("Report incomplete"),
        result + QStringLiteral("\n\n") +
            ReportCommandsText::tr("Not every message could be read: %1")
                .arg(fromSettings(guard.storeShortfall())));
    return true;
}

// The result's details with the note of the list the report was made from.
QString withNote(const QString& details, const QString& note) {
    if (note.isEmpty())
        return details;
    return details.isEmpty() ? note : details + QLatin1Char('\n') + note;
}

} // namespace

ListedMessages borrowedList(const MessageList& list) {
    ListedMessages listed;
    listed.list = std::shared_ptr<const MessageList>(std::shared_ptr<const MessageList>(), &list);
    return listed;
}

int countArrivedSince(const MessageList& reported, const MessageList& now) {
    std::unordered_set<std::string_view> known;
    known.reserve(reported.size());
    for (const MessageEntry& entry : reported)
        known.insert(entry.messageId());
    int arrived = 0;
    for (const MessageEntry& entry : now)
        arrived += known.contains(entry.messageId()) ? 0 : 1;
    return arrived;
}

QString listedNote(const ListedMessages& listed, int messages) {
    if (!listed.listedAt.isValid())
        return {};
    const QLocale locale;
    const QString at = listed.listedAt.toString(QStringLiteral("HH:mm:ss"));
    QString note = messages == 1 ? ReportCommandsText::tr("1 message as listed at %1").arg(at)
                                 : ReportCommandsText::tr("%1 messages as listed at %2")
                                       .arg(locale.toString(messages), at);
    const int arrived = listed.arrivedSince ? listed.arrivedSince() : 0;
    if (arrived > 0)
        note += ReportCommandsText::tr("; %1 arrived since").arg(locale.toString(arrived));
    return note;
}

void runCsvReportCommand(QWidget* mainWindow, ProgramSettings& settings,
                         const ListedMessages& listed, const MessageFilter& filter,
                         const ReportGuard& guard) {
    if (refuseUnreadStore(mainWindow, guard))
        return;
    // Held for the whole command: the window may show another list meanwhile.
    const std::shared_ptr<const MessageList> kept = listed.list;
    const MessageList& list = *kept;
    UiServices& ui = UiServices::instance();
    const int messages = countPassing(list, filter);
    if (!confirmEmptyReport(mainWindow, messages, filter))
        return;
    // The dialog comes back after a failure, unless the run is ending.
    while (!quitRequested()) {
        CCsvFileDialog dialog(settings, mainWindow);
        addSearchNote(&dialog, filter, messages);
        if (dialog.exec() != QDialog::Accepted)
            return;
        const std::string refusal = guard.check({{settings.csvPath, "CSV file"}});
        if (!refusal.empty()) {
            ui.showMessage(mainWindow, QMessageBox::Critical,
                           ReportCommandsText::tr("File creation error"),
                           ReportCommandsText::tr("Unable to create file: %1")
                               .arg(fromSettings(settings.csvPath)),
                           fromSettings(refusal));
            continue;
        }

        CsvResult written;
        {
            CursorScope cursor(Qt::WaitCursor);
            written = writeCsvLog(settings.csvPath, list, settings, filter);
        }
        const QString path = fromSettings(settings.csvPath);
        if (!written.ok) {
            // The dialog comes back showing the path, to correct or cancel.
            ui.showMessage(
                mainWindow, QMessageBox::Critical, ReportCommandsText::tr("File creation error"),
                ReportCommandsText::tr("Unable to create file: %1").arg(path),
                ReportCommandsText::tr("%1\nChoose a folder you can write to, or close the "
                                       "program that holds the file open, and try again.")
                    .arg(fromSettings(written.error)));
            continue;
        }
        const QString wrote =
            ReportCommandsText::tr("Wrote %1 entries to %2").arg(written.rows).arg(path);
        const QString note = listedNote(listed, messages);
        const bool warned = reportShortfall(mainWindow, guard, wrote);
        if (settings.openCsvAfter) {
            openDocumentOrExplain(
                mainWindow, path, ReportCommandsText::tr("Report written"),
                noViewerText(path, ReportCommandsText::tr("a spreadsheet program")));
        } else if (!warned) {
            ui.showMessage(mainWindow, QMessageBox::Information, ReportCommandsText::tr("Success"),
                           wrote, note);
        }
        return;
    }
}

void runIcs309ReportCommand(QWidget* mainWindow, ProgramSettings& settings,
                            const ListedMessages& listed, const MessageFilter& filter,
                            const ReportGuard& guard, const std::optional<Ics309Choices>& choices) {
    if (refuseUnreadStore(mainWindow, guard))
        return;
    const std::shared_ptr<const MessageList> kept = listed.list;
    const MessageList& list = *kept;
    const int messages = countPassing(list, filter);
    if (!confirmEmptyReport(mainWindow, messages, filter))
        return;
    {
        CIcs309Dialog dialog(settings, mainWindow);
        addSearchNote(&dialog, filter, messages);
        if (dialog.exec() != QDialog::Accepted)
            return;
    }
    // The run's own copy of what it uses: nothing can change under the worker.
    Ics309Options options;
    options.filter = filter; // the rows the list shows, search included
    if (choices) {
        options.converter = choices->converter;
        options.timeout = choices->timeout;
        options.engine = choices->engine;
    }
    const Ics309Plan plan = planIcs309(settings, options);
    const bool openPdfAfter = settings.openPdfAfter;
    const std::string refusal = guard.check(ics309Targets(plan));
    if (!refusal.empty()) {
        UiServices::instance().showMessage(
            mainWindow, QMessageBox::Critical, ReportCommandsText::tr("File creation error"),
            ReportCommandsText::tr("Unable to create PDF file"), fromSettings(refusal));
        return;
    }

    const Ics309Result result = convertWithProgress(mainWindow, kept, plan);
    // Told to end while the PDF was being made, perhaps just as it succeeded:
    // the window is closing, so no box and no viewer opens now. The activity
    // log holds the outcome.
    if (quitRequested())
        return;

    UiServices& ui = UiServices::instance();
    const QString pdfPath = fromSettings(result.pdfPath);
    const QString details = fromSettings(result.error);
    switch (result.status) {
    case Ics309Result::Status::Success: {
        const bool warned = reportShortfall(
            mainWindow, guard, ReportCommandsText::tr("Successfully created %1").arg(pdfPath));
        // Characters without a glyph are said before the PDF opens.
        if (!result.warning.empty())
            ui.showMessage(
                mainWindow, QMessageBox::Warning, ReportCommandsText::tr("Success"),
                ReportCommandsText::tr("Created %1, but some characters could not be shown")
                    .arg(pdfPath),
                fromSettings(result.warning));
        if (openPdfAfter) {
            openDocumentOrExplain(mainWindow, pdfPath, ReportCommandsText::tr("Report written"),
                                  noViewerText(pdfPath, ReportCommandsText::tr("a PDF viewer")));
        } else if (!warned && result.warning.empty()) {
            ui.showMessage(
                mainWindow, QMessageBox::Information, ReportCommandsText::tr("Success"),
                ReportCommandsText::tr("Successfully created %1").arg(pdfPath),
                withNote(
                    ReportCommandsText::tr("Made with the %1.").arg(fromSettings(result.makerName)),
                    listedNote(listed, messages)));
        }
        break;
    }
    case Ics309Result::Status::HtmlFailed:
        ui.showMessage(mainWindow, QMessageBox::NoIcon,
                       ReportCommandsText::tr("File creation error"),
                       ReportCommandsText::tr("Error creating html file"), details);
        break;
    case Ics309Result::Status::ConverterMissing:
    case Ics309Result::Status::PdfFailed:
    case Ics309Result::Status::TimedOut:
        ui.showMessage(mainWindow, QMessageBox::Critical,
                       ReportCommandsText::tr("PDF creation error"),
                       ReportCommandsText::tr("Unable to create PDF file"), details);
        break;
    case Ics309Result::Status::Cancelled:
        // The user stopped it and knows; the log holds the line. No success claim.
        break;
    }
}

void runCsvReportCommand(QWidget* mainWindow, ProgramSettings& settings, const MessageList& list) {
    runCsvReportCommand(mainWindow, settings, borrowedList(list),
                        MessageFilter::fromSettings(settings));
}

void runIcs309ReportCommand(QWidget* mainWindow, ProgramSettings& settings, const MessageList& list,
                            const std::optional<Ics309Choices>& choices) {
    runIcs309ReportCommand(mainWindow, settings, borrowedList(list),
                           MessageFilter::fromSettings(settings), {}, choices);
}

} // namespace corvane::gui
