#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <QTime>

#include "core/ics309/pdf_maker.h"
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
    std::chrono::milliseconds timeout = kConverterTimeout;
    std::optional<PdfEngine> engine;
};

// The messages a report is made from: the list on screen when the operator
// pressed the button, shared, so that it stays whole for the whole report
// however often the live list is replaced meanwhile.
struct ListedMessages {
    std::shared_ptr<const MessageList> list;
    // When that list was read (invalid: not a live list, and no note in the
    // result) and how many messages the window lists by now that it did not.
    QTime listedAt;
    std::function<int()> arrivedSince;
};

// A list the caller keeps alive for the call, shared without ownership.
ListedMessages borrowedList(const MessageList& list);

// Messages of now whose id reported does not hold.
int countArrivedSince(const MessageList& reported, const MessageList& now);

// The result's note of what the report holds: "12,345 messages as listed at
// 14:02:11; 3 arrived since" (empty for a list that is not a live one).
QString listedNote(const ListedMessages& listed, int messages);

// Both commands take the rows the list shows: list order, narrowed by filter
// (folders, dates and the search text). With no row to report they ask first.

// "Generate CSV file": the CSV dialog, the file, then opening it or the count.
// A path that guard refuses (a file of the store shown, the settings file)
// is not written: the message shows and the dialog comes back.
void runCsvReportCommand(QWidget* mainWindow, ProgramSettings& settings,
                         const ListedMessages& listed, const MessageFilter& filter,
                         const ReportGuard& guard = {});

// "Generate ICS-309 report": the ICS-309 dialog, the HTML file, the converter
// (with the progress dialog up and the window responsive), then opening the
// PDF or the outcome in a message box. Paths that guard refuses, or the
// same file for the HTML and the PDF, end it with a message before anything
// is written.
void runIcs309ReportCommand(QWidget* mainWindow, ProgramSettings& settings,
                            const ListedMessages& listed, const MessageFilter& filter,
                            const ReportGuard& guard = {},
                            const std::optional<Ics309Choices>& choices = std::nullopt);

// The same with the settings' folders and dates alone (no search), on a list
// the caller keeps for the call.
void runCsvReportCommand(QWidget* mainWindow, ProgramSettings& settings, const MessageList& list);
void runIcs309ReportCommand(QWidget* mainWindow, ProgramSettings& settings, const MessageList& list,
                            const std::optional<Ics309Choices>& choices = std::nullopt);

} // namespace corvane::gui
