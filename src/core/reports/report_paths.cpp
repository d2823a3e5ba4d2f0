/*
 * Picks report paths from the settings alone: a configured PDF or CSV path is returned exactly as
 * stored, neither made absolute nor checked, and only an empty one falls back to the program
 * folder.
 */
#include "core/reports/report_paths.h"

#include "core/io/program_folder_files.h"

namespace corvane {

std::string ics309HtmlPath(const ProgramSettings& settings) {
    return ProgramFolder{settings.programFolder}.ics309Html();
}

std::string defaultIcs309PdfPath(const ProgramSettings& settings) {
    if (!settings.icsPdfPath.empty())
        return settings.icsPdfPath;
    return ProgramFolder{settings.programFolder}.ics309Pdf();
}

std::string defaultCsvLogPath(const ProgramSettings& settings) {
    if (!settings.csvPath.empty())
        return settings.csvPath;
    return ProgramFolder{settings.programFolder}.csvLog();
}

} // namespace corvane
