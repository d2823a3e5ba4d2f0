/*
 * Frames a run with its log and prepares the message list that the work in between uses. Store
 * places are protected before the log is opened, and the log is closed last. Loading reads the
 * store, merges the journal, sorts and then logs the outcome; numbering stations is a separate,
 * later step on the loaded list. Journal trouble is kept in the load and logged, and does not stop
 * the loading.
 */
#include "core/run/run_service.h"

#include "core/io/protected_places.h"
#include "core/journal/journal.h"
#include "core/journal/journal_list.h"
#include "core/log/activity_log.h"
#include "core/store/message_order.h"
#include "core/text/visible_text.h"
#include "version.h"

namespace corvane {

bool needsFirstRun(bool settingsLoaded, const ProgramSettings& settings) {
    return !settingsLoaded || !settings.installFolderHistory || settings.installFolder.empty();
}

void protectStoreOf(const ProgramSettings& settings) {
    protectPlaces(storePlaces(settings.installFolder, settings.callSign));
}

void startRunLog(const ProgramSettings& settings, LogFileMode mode) {
    // The store is protected before the first file of ours is opened.
    protectStoreOf(settings);
    openActivityLog(settings.programFolder, mode);
    logMessage("Program started.  Version = %s\n", kVersionText);
    logMessage("Call sign = %s\n", visibleText(settings.callSign).c_str());
}

void stopRunLog() {
    logMessage("Program stopping\n");
    closeActivityLog();
}

RunLog::RunLog(const ProgramSettings& settings, LogFileMode mode, std::FILE* mirror) {
    // Set before the log starts, so that the version and call sign lines reach the mirror too.
    if (mirror != nullptr)
        setActivityLogMirror(mirror);
    startRunLog(settings, mode);
}

RunLog::~RunLog() {
    // The mirror is removed only after the closing line has been logged; the other order would
    // keep "Program stopping" from it.
    stopRunLog();
    setActivityLogMirror(nullptr);
}

StoreLoad loadSortedStore(const ProgramSettings& settings) {
    StoreLoad load = loadStore(settings.installFolder, settings.callSign);
    // Protects the files and folders the load reports, beside those startRunLog derived from the
    // settings.
    protectPlaces({load.storeFiles, load.storeFolders});
    // The journal's entries must join the list before the sort, which puts them in place among the
    // store's messages, and before logStoreLoad, which reports journalProblem.
    addJournal(load, settings);
    sortMessageList(load.list, settings.listSortKey);
    logStoreLoad(load);
    return load;
}

void addJournal(StoreLoad& load, const ProgramSettings& settings) {
    if (settings.programFolder.empty())
        return;
    // Read only when it is there: a run that only reads makes no journal.
    Journal journal(Journal::pathIn(settings.programFolder));
    journal.open(false);
    addJournalEntries(load.list, journal, load.kind);
    load.journalProblem = journal.problem();
}

bool numberStationsForReport(StoreLoad& load, const ProgramSettings& settings,
                             const MessageFilter& filter) {
    // Having nothing to number counts as success, so false always means that numbering was tried
    // and failed.
    if (!settings.stationNumbers || settings.programFolder.empty())
        return true;
    Journal journal(Journal::pathIn(settings.programFolder));
    // Unlike in addJournal, the journal is created when missing, because new numbers have to be
    // kept in it.
    journal.open(true);
    std::string error;
    const bool ok =
        numberStations(load.list, journal, filter, load.kind, settings.stationNumberPrefix, error);
    // A problem already noted while loading is kept and logged again here. Otherwise the
    // numbering's own error is used, or the journal's when that is empty.
    if (!ok && load.journalProblem.empty())
        load.journalProblem = error.empty() ? journal.problem() : error;
    if (!ok)
        logMessage("%s\n", visibleText(load.journalProblem).c_str());
    return ok;
}

void logStoreLoad(const StoreLoad& load) {
    if (load.loaded())
        logMessage("Read the %s message store %s\n", storeKindName(load.kind),
                   visibleText(load.source).c_str());
    else
        logMessage("No message store read: %s\n", visibleText(storeFailureText(load)).c_str());
    // The loader's lines name files of the store, whose names come from outside.
    for (const std::string& line : load.logLines)
        logMessage("%s\n", visibleText(line).c_str());
    // Checked whether or not a store was read, since the journal is merged in both cases.
    if (!load.journalProblem.empty())
        logMessage("%s\n", visibleText(load.journalProblem).c_str());
}

} // namespace corvane
