#pragma once

#include <string>

#include "core/settings/program_settings.h"

namespace corvane {

// Where the reports go when the user names no path: one place for both front
// ends and the report runs.

// The ICS-309 HTML document: programFolder + "Data/MessageLog.html".
std::string ics309HtmlPath(const ProgramSettings& settings);

// The default PDF path: icsPdfPath, or programFolder + "Data/ICS309.pdf".
std::string defaultIcs309PdfPath(const ProgramSettings& settings);

// The default CSV log: csvPath, or programFolder + "Data/MessageLog.csv".
std::string defaultCsvLogPath(const ProgramSettings& settings);

} // namespace corvane
