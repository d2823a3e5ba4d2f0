// corvane-cli: the headless front end on the engine, for scripts, cron jobs
// and machines without a display. It shares the program folder and its
// settings file with the desktop program.

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cli_commands.h"
#include "core/io/console.h"
#include "core/settings/program_folder.h"
#include "core/settings/settings_file.h"
#include "run_selection.h"
#include "standard_output.h"
#include "version.h"

namespace {

// The first part of the help text. --help prints kSelectionUsage after it and then kUsageOptions,
// so the blank line at its end sets the selection options apart.
constexpr const char* kUsage =
    "Usage: corvane-cli [--home DIR] [--verbose] COMMAND [ARGUMENTS]\n"
    "\n"
    "Reads the RMS Express message store named in the settings of the program\n"
    "folder and lists its messages or writes the message log reports.\n"
    "\n"
    "Commands:\n"
    "  list [SELECTION]          print the messages the main window shows, one per\n"
    "                            line: folder, time, sender, recipients, subject\n"
    "                            separated by TAB\n"
    "  settings                  print every setting as name=value\n"
    "  settings NAME=VALUE...    change settings and save them\n"
    "  csv [--encoding stored|utf8|utf8-bom] [--delimiter comma|semicolon|tab]\n"
    "      [--columns NAME,...] [SELECTION] [PATH]\n"
    "                            write the CSV message log (default: csvPath; the\n"
    "                            options override csvEncoding, csvDelimiter and\n"
    "                            csvColumns for this run)\n"
    "  ics309 [--html PATH] [--pdf PATH] [--no-pdf] [--engine auto|builtin|converter]\n"
    "         [--converter PROGRAM] [--timeout SECONDS] [--form classic|numbered]\n"
    "         [SELECTION]\n"
    "                            write the ICS-309 communications log as HTML and as\n"
    "                            PDF (default: icsPdfPath) with the built-in writer\n"
    "                            or the converter (default: pdfEngine, where auto is\n"
    "                            the built-in writer; --converter means the\n"
    "                            converter), on the classic form or the numbered\n"
    "                            form with boxes 1 to 8 (default: formLayout)\n"
    "  journal add --method WORD --subject TEXT [--time DATETIME] [--in|--out]\n"
    "      [--from TEXT] [--to TEXT] [--number TEXT] [--note TEXT]\n"
    "                            log traffic by hand: method voice, phone,\n"
    "                            radiogram, in-person, other-winlink or other;\n"
    "                            time in the zone times are shown in (default: now)\n"
    "  journal list [--deleted] [--history]\n"
    "                            print the journal's entries (TAB separated), with\n"
    "                            deleted ones, earlier versions and notes\n"
    "  journal edit NUMBER [the options of add]\n"
    "                            change an entry (its earlier version is kept)\n"
    "  journal delete NUMBER     mark an entry deleted (kept in its history)\n"
    "  journal note MESSAGEID TEXT\n"
    "                            write the note on a message of the store (\"\"\n"
    "                            clears it); list, csv and ics309 show the\n"
    "                            journal (Data/Journal.sqlite3) with the messages\n"
    "\n";

// After the selection options' lines.
constexpr const char* kUsageOptions =
    "\n"
    "Options:\n"
    "  --home DIR   the program folder (settings in DIR/Data/Config.ini, activity\n"
    "               log in DIR/LogFile.txt); default: $CORVANE_HOME, a writable\n"
    "               folder of the executable, or ~/.local/share/corvane\n"
    "  --verbose    also write the activity log lines to standard error\n"
    "  --help       show this text\n"
    "  --version    show the version\n"
    "\n"
    "Exit status: 0 success, 1 failure, 2 usage error.\n";

} // namespace

// Reads the command line in two passes, before and after the command word, then picks the
// command's function and only then looks for the program folder and its settings. A usage error
// found here therefore ends the run before any settings are read.
int main(int argc, char** argvBytes) {
    using namespace corvane::cli;

    // A write beyond the file-size limit (ulimit -f) then fails with "File too
    // large" and is reported, instead of ending the program without a word;
    // reports piped out keep their bytes on every system.
    corvane::prepareStandardStreams();
    // The loops below index this with argc as their bound, so it must hold at least argc words.
    const std::vector<std::string> argv = corvane::commandLineArguments(argc, argvBytes);

    std::string home;
    std::string command;
    bool verbose = false;
    std::vector<std::string> rest;
    // Program options stand before the command word; everything after it
    // belongs to the command.
    int i = 1;
    // i lives outside the loop because the second pass goes on where this one stops, at the first
    // word that does not begin with "-".
    for (; i < argc; ++i) {
        std::string_view arg = argv[i];
        // Answered as soon as it is met, so later words are not looked at, though a wrong option
        // before it has already ended the run. The exit code still depends on the text having been
        // written.
        if (arg == "--help" || arg == "-h") {
            writeOut(std::string(kUsage) + kSelectionUsage + kUsageOptions);
            return finishStandardOutput() ? kExitOk : kExitFailure;
        }
        if (arg == "--version") {
            writeOut(std::string(corvane::kVersionText) + "\n");
            return finishStandardOutput() ? kExitOk : kExitFailure;
        }
        if (arg == "--verbose" || arg == "-v") {
            verbose = true;
        } else if (arg == "--home") {
            // The folder must be a word of its own after the option, and neither a missing nor an
            // empty one is accepted.
            if (i + 1 >= argc)
                return usageError("--home needs a folder");
            home = argv[++i];
            if (home.empty())
                return usageError("--home needs a folder");
        } else if (arg.starts_with("--home=")) {
            // 7 is the length of "--home=", so "--home=/srv/log" gives "/srv/log".
            home = std::string(arg.substr(7));
        } else if (arg.starts_with("-")) {
            return usageError("unknown option '" + std::string(arg) + "'");
        } else {
            command = std::string(arg);
            // break skips the loop's own step, so the command word is passed here; otherwise it
            // would turn up among its own arguments. In "corvane-cli --verbose list --deleted" the
            // word list is at 2 and the second pass starts at 3.
            ++i;
            break;
        }
    }
    // --verbose also counts after the command word and is taken out, so the commands need not know
    // it. The other words go on unchanged and in order, --help and --home among them.
    for (; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "--verbose" || arg == "-v")
            verbose = true;
        else
            rest.emplace_back(arg);
    }
    // Reached with program options alone, as in "corvane-cli --verbose", and with an empty word in
    // the command's place.
    if (command.empty())
        return usageError("no command given");

    // The commands share one signature, so the choice can be made now and the call left until the
    // context is complete. An unknown command returns before the program folder is resolved.
    int (*run)(CliContext&) = nullptr;
    if (command == "list")
        run = runListCommand;
    else if (command == "settings")
        run = runSettingsCommand;
    else if (command == "csv")
        run = runCsvCommand;
    else if (command == "ics309")
        run = runIcs309Command;
    else if (command == "journal")
        run = runJournalCommand;
    else
        return usageError("unknown command '" + command + "'");

    CliContext context;
    context.verbose = verbose;
    context.args = std::move(rest);
    // Must be set before loadSettings, which finds the settings file through the program folder.
    context.settings.programFolder = corvane::resolveProgramFolder(home);
    // A failure does not end the run: the command starts with the first-run values and can tell
    // from settingsLoaded.
    context.settingsLoaded = corvane::loadSettings(context.settings);
    return run(context);
}
