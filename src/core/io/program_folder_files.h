#pragma once

#include <string>

#include "core/io/file_system.h"

namespace corvane {

// The files Corvane keeps in its program folder, named in one place: the
// settings, the activity log and the reports' default paths.
struct ProgramFolder {
    std::string path; // ends in a separator

    std::string dataFolder() const { return path + "Data" + kPathSeparator; }
    std::string settingsFile() const { return dataFolder() + "Config.ini"; }
    std::string logFile() const { return path + "LogFile.txt"; }
    std::string ics309Html() const { return dataFolder() + "MessageLog.html"; }
    std::string ics309Pdf() const { return dataFolder() + "ICS309.pdf"; }
    std::string csvLog() const { return dataFolder() + "MessageLog.csv"; }
    std::string journalFile() const { return dataFolder() + "Journal.sqlite3"; }
};

} // namespace corvane
