#include "core/reports/report_paths.h"

namespace corvane {

std::string ics309HtmlPath(const ProgramSettings& settings) {
    return settings.programFolder + "Data/MessageLog.html";
}

std::string defaultIcs309PdfPath(const ProgramSettings& settings) {
    if (!settings.icsPdfPath.empty())
        return settings.icsPdfPath;
    return settings.programFolder + "Data/ICS309.pdf";
}

std::string defaultCsvLogPath(const ProgramSettings& settings) {
    if (!settings.csvPath.empty())
        return settings.csvPath;
    return settings.programFolder + "Data/MessageLog.csv";
}

} // namespace corvane
