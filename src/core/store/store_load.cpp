#include "core/store/store_load.h"

#include <utility>

#include "core/io/folder_path.h"
#include "core/store/pat_mailbox.h"
#include "core/store/pat_store.h"
#include "core/store/service_traffic.h"
#include "core/store/store_merge.h"
#include "core/store/store_reader.h"
#include "core/text/ascii.h"

namespace corvane {

namespace {

StoreStatus storeStatus(FileReadStatus status) {
    switch (status) {
    case FileReadStatus::Ok:
        return StoreStatus::Loaded;
    case FileReadStatus::NotFound:
        return StoreStatus::NotFound;
    case FileReadStatus::Unreadable:
        return StoreStatus::Unreadable;
    case FileReadStatus::TooLarge:
        return StoreStatus::TooLarge;
    }
    return StoreStatus::Unreadable;
}

// One store kind: looks for its files and reads them into load. Returns false
// when none of its files is there (only pathsTried is extended), so that the
// next kind is tried; true when it found its store, read or not.
using StoreStage = bool (*)(const std::string& installFolder, const std::string& callSign,
                            StoreLoad& load);

// RMS Express: installFolder/CALL/Data/Registry.txt, else installFolder/Data/Registry.txt,
// with the recipient file Destinations.txt beside it.
// The files and folders of an RMS Express store.
void addRmsExpressPlaces(const std::string& installFolder, const std::string& callSign,
                         std::vector<std::string>& files, std::vector<std::string>& folders) {
    for (const char* name : {"Registry.txt", "Destinations.txt"})
        for (const bool withCallSign : {true, false})
            files.push_back(storePath(installFolder, callSign, name, withCallSign));
    // The station's own Data folder belongs to the store as a whole. (The
    // shared installFolder/Data is guarded by its two files only: it may be
    // the program folder's Data folder, where reports go by default.)
    if (!callSign.empty())
        folders.push_back(folderOfPath(storePath(installFolder, callSign, "Registry.txt", true)));
}

bool loadRmsExpressStage(const std::string& installFolder, const std::string& callSign,
                         StoreLoad& load) {
    RmsStoreRead read = readRmsExpressStore(installFolder, callSign);
    load.pathsTried.insert(load.pathsTried.end(), read.indexPathsTried.begin(),
                           read.indexPathsTried.end());
    addRmsExpressPlaces(installFolder, callSign, load.storeFiles, load.storeFolders);
    if (read.status == FileReadStatus::NotFound)
        return false;
    load.kind = StoreKind::RmsExpress;
    load.status = storeStatus(read.status);
    load.list = std::move(read.list);
    load.reason = std::move(read.reason);
    load.source = read.status == FileReadStatus::Ok ? read.indexPath : std::string();
    load.logLines = std::move(read.notes);
    load.shortfall = std::move(read.shortfall);
    return true;
}

// The store kinds in the order they are looked for: the RMS Express index
// first, then (when neither of its paths exists) further kinds. Adding a
// store kind is adding its stage here.
constexpr StoreStage kStoreStages[] = {
    loadRmsExpressStage,
    loadPatStage,
};

// The store of one call sign.
StoreLoad loadOneStore(const std::string& installFolder, const std::string& upperCallSign) {
    StoreLoad load;
    for (StoreStage stage : kStoreStages)
        if (stage(installFolder, upperCallSign, load))
            return load;
    load.kind = StoreKind::None;
    load.status = StoreStatus::NotFound;
    load.reason = upperCallSign.empty()
                      ? "No message store was found in " + installFolder +
                            " (no call sign is set); check the install folder and the call sign."
                      : "No message store was found for " + upperCallSign + " in " + installFolder +
                            "; check the install folder and the call sign.";
    return load;
}

} // namespace

StoreLoad loadStore(const std::string& installFolder, const std::string& callSign) {
    const std::vector<std::string> calls = splitCallSigns(callSign);
    StoreLoad load;
    if (calls.size() <= 1) {
        // One call sign: looked up as typed (upper-cased), as always.
        load = loadOneStore(installFolder, upperCaseAscii(callSign));
    } else {
        std::vector<StationLoad> stations;
        stations.reserve(calls.size());
        for (const std::string& call : calls)
            stations.push_back({call, loadOneStore(installFolder, call)});
        load = mergeStationLoads(std::move(stations));
    }
    markServiceMessages(load.list);
    return load;
}

ProtectedPlaces storePlaces(const std::string& installFolder, const std::string& callSign) {
    ProtectedPlaces places;
    if (installFolder.empty())
        return places;
    std::vector<std::string> calls = splitCallSigns(callSign);
    if (calls.empty())
        calls.emplace_back();
    const std::string base = installFolder.back() == '/' ? installFolder : installFolder + "/";
    for (const std::string& call : calls) {
        const std::string upperCallSign = upperCaseAscii(call);
        addRmsExpressPlaces(installFolder, upperCallSign, places.files, places.folders);
        // Every folder a Pat mailbox may be in, whether one is there yet or
        // not. (The folders of the user's own are added by the load that
        // finds them: beside the install folder they are call signs' folders.)
        for (const std::string& mailbox :
             {upperCallSign.empty() ? std::string() : base + upperCallSign + "/", base}) {
            if (mailbox.empty())
                continue;
            for (const char* folder : kPatFolderNames)
                places.folders.push_back(mailbox + folder);
        }
    }
    return places;
}

const char* storeKindName(StoreKind kind) {
    switch (kind) {
    case StoreKind::RmsExpress:
        return "RMS Express";
    case StoreKind::Pat:
        return "Pat";
    case StoreKind::None:
        break;
    }
    return "no";
}

std::string storeFailureText(const StoreLoad& load) {
    std::string text = load.reason;
    if (!load.pathsTried.empty()) {
        text += load.pathsTried.size() == 1 ? " Path tried: " : " Paths tried: ";
        for (std::size_t i = 0; i < load.pathsTried.size(); ++i) {
            if (i > 0)
                text += ", ";
            text += load.pathsTried[i];
        }
        text += '.';
    }
    return text;
}

} // namespace corvane
