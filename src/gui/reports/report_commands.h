#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "core/run/report_targets.h"
#include "core/settings/program_settings.h"
#include "core/store/message_entry.h"
#include "core/store/message_filter.h"

class QWidget;

namespace corvane::gui {

// What a caller may choose for the ICS-309 command instead of the settings:
// the PDF maker, the converter program and how long it may run (the tests
// use it to run a converter of their own).
struct Ics309Choices {
    std::string converter; // set: the converter runs unless engine says otherwise
    std::chrono::milliseconds timeout{185000};
    std::optional<PdfEngine> engine;
};

// Both commands take the rows the list shows: list order, narrowed by filter
// (folders, dates and the search text). With no row to report they ask first.

// "Generate CSV file": the CSV dialog, the file, then opening it or the count.
// A path that guard refuses (a file of the store shown, the settings file)
// is not written: the message shows and the dialog comes back.
void runCsvReportCommand(QWidget* mainWindow, ProgramSettings& settings, const MessageList& list,
                         const MessageFilter& filter, const ReportGuard& guard = {});

// "Generate ICS-309 report": the ICS-309 dialog, the HTML file, the converter
// (with the progress dialog up and the window responsive), then opening the
// PDF or the outcome in a message box. Paths that guard refuses, or the
// same file for the HTML and the PDF, end it with a message before anything
// is written.
void runIcs309ReportCommand(QWidget* mainWindow, ProgramSettings& settings, const MessageList& list,
                            const MessageFilter& filter, const ReportGuard& guard = {},
                            const std::optional<Ics309Choices>& choices = std::nullopt);

// The same with the settings' folders and dates alone (no search).
void runCsvReportCommand(QWidget* mainWindow, ProgramSettings& settings, const MessageList& list);
void runIcs309ReportCommand(QWidget* mainWindow, ProgramSettings& settings, const MessageList& list,
                            const std::optional<Ics309Choices>& choices = std::nullopt);

} // namespace corvane::gui
