#pragma once

#include <string>
#include <vector>

#include "core/settings/program_settings.h"
#include "core/store/store_load.h"

namespace corvane::cli {

// What every command of corvane-cli gets: the loaded settings of the program
// folder and the command's own arguments.
struct CliContext {
    ProgramSettings settings;      // loaded from programFolder + "Data/Config.ini"
    bool settingsLoaded = false;   // false: no readable settings file (first-run values)
    bool verbose = false;          // mirror activity log lines to stderr
    std::vector<std::string> args; // the arguments after the command word
};

// Exit codes: 0 success, 1 failure (one line on stderr), 2 usage error.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

// Why the store could not be read, with the paths tried, and how to set the
// store up when no settings have been saved yet.
std::string storeProblemText(const CliContext& context, const StoreLoad& store);

int runListCommand(CliContext& context);
int runSettingsCommand(CliContext& context);
int runCsvCommand(CliContext& context);
int runIcs309Command(CliContext& context);
int runJournalCommand(CliContext& context);

} // namespace corvane::cli
