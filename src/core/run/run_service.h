#pragma once

#include <cstdio>

#include "core/log/log_sinks.h"
#include "core/settings/program_settings.h"
#include "core/store/message_filter.h"
#include "core/store/store_load.h"

namespace corvane {

// What both front ends do around their work: the activity log's first and
// last lines, the first-run decision and the loading of the store.

// Whether the first-run questions are due: no readable settings file, no
// install-folder history or no install folder.
bool needsFirstRun(bool settingsLoaded, const ProgramSettings& settings);

// Protects the stores settings name (storePlaces) for the rest of the run: no
// file this process writes may be one of their files or lie in their folders.
void protectStoreOf(const ProgramSettings& settings);

// Protects the stores of settings (protectStoreOf), then opens the activity log of
// settings.programFolder (emptied or added to) and writes the first lines of a run: the version and
// the call sign.
void startRunLog(const ProgramSettings& settings, LogFileMode mode);

// Writes "Program stopping" and closes the activity log.
void stopRunLog();

// The activity log of one command-line run, from its first lines to "Program
// stopping", mirrored to mirror (standard error) when that is given.
class RunLog {
  public:
    RunLog(const ProgramSettings& settings, LogFileMode mode, std::FILE* mirror = nullptr);
    ~RunLog();
    RunLog(const RunLog&) = delete;
    RunLog& operator=(const RunLog&) = delete;
};

// Loads the store of settings.installFolder and settings.callSign (upper-cased
// for the look-up), puts the list in settings.listSortKey order and logs
// which store was read, or why none was, with the loader's extra lines.
StoreLoad loadSortedStore(const ProgramSettings& settings);

// Adds the entries, notes and methods of the program folder's journal to the
// loaded list (unsorted), when there is a journal; why it could not be read
// goes to load.journalProblem. No journal file is made.
void addJournal(StoreLoad& load, const ProgramSettings& settings);

// When settings.stationNumbers is on, gives the entries that pass filter their
// station numbers (made and kept in the journal, which is made when missing).
// false, with load.journalProblem, when numbers could not be given.
bool numberStationsForReport(StoreLoad& load, const ProgramSettings& settings,
                             const MessageFilter& filter);

// Logs which store a load read, or why none was, with the loader's extra lines.
void logStoreLoad(const StoreLoad& load);

} // namespace corvane
