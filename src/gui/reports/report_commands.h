#pragma once

#include "settings/program_settings.h"
#include "store/message_entry.h"

class QWidget;

namespace corvane::gui {

// "Generate CSV file": the CSV dialog, the file, then opening it or the count.
void runCsvReportCommand(QWidget* mainWindow, ProgramSettings& settings, const MessageList& list);

// "Generate ICS-309 report": the ICS-309 dialog, the HTML file, the converter
// (with the progress dialog up and the window responsive), then opening the
// PDF or the outcome in a message box.
void runIcs309ReportCommand(QWidget* mainWindow, ProgramSettings& settings,
                            const MessageList& list);

} // namespace corvane::gui
