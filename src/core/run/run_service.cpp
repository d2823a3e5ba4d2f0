#include "core/run/run_service.h"

#include "core/io/protected_places.h"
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
    if (mirror != nullptr)
        setActivityLogMirror(mirror);
    startRunLog(settings, mode);
}

RunLog::~RunLog() {
    stopRunLog();
    setActivityLogMirror(nullptr);
}

StoreLoad loadSortedStore(const ProgramSettings& settings) {
    StoreLoad load = loadStore(settings.installFolder, settings.callSign);
    protectPlaces({load.storeFiles, load.storeFolders});
    sortMessageList(load.list, settings.listSortKey);
    logStoreLoad(load);
    return load;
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
}

} // namespace corvane
