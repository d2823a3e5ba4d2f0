#pragma once

#include <string>
#include <vector>

#include "core/io/protected_places.h"
#include "core/store/message_entry.h"

namespace corvane {

// The kinds of message store Corvane reads.
enum class StoreKind { None, RmsExpress, Pat };

enum class StoreStatus { Loaded, NotFound, Unreadable, TooLarge };

// A message store as loaded for the front ends, and why it is empty when it is.
struct StoreLoad {
    MessageList list; // file order (sort afterwards)
    StoreKind kind = StoreKind::None;
    StoreStatus status = StoreStatus::NotFound;
    std::vector<std::string> pathsTried; // every index path / mailbox folder looked at, in order
    std::string reason;                  // one sentence a user can act on when status != Loaded
    std::vector<std::string>
        logLines; // extra activity-log lines (a NUL byte's offset, skipped files)

    std::string source; // the index file or mailbox folder read (when Loaded)
    // When Loaded but some of the store could not be read (files or folders
    // of a Pat mailbox): one sentence saying what, for standard error and the
    // window's result of a report. Empty when everything was read.
    std::string shortfall;
    // Why the operator's journal could not be read or written, when it could
    // not (its entries are then missing or incomplete): said like a shortfall.
    std::string journalProblem;
    // What belongs to the store, so that no report replaces it: its files
    // (read or looked for; missing ones too, since a report must not create
    // them either) and the folders all of whose files belong to it.
    std::vector<std::string> storeFiles;
    std::vector<std::string> storeFolders;

    bool loaded() const { return status == StoreStatus::Loaded; }
};

// Loads the message store of callSign in installFolder. The call sign is
// upper-cased before the store is looked up, for every caller. Each store kind
// is tried in turn; the first whose files are there reads them (a store that
// is there but cannot be read ends the search with its reason). An index that
// exists and holds no message is Loaded with an empty list.
StoreLoad loadStore(const std::string& installFolder, const std::string& callSign);

// Where the stores of callSign in installFolder are or would be, of every
// kind, without reading them: the places no file Corvane writes may be
// (StoreLoad::storeFiles and storeFolders of each kind).
ProtectedPlaces storePlaces(const std::string& installFolder, const std::string& callSign);

// The store kind's name for messages and the activity log ("RMS Express", "Pat").
const char* storeKindName(StoreKind kind);

// The whole explanation of a store that was not loaded, for a message box or
// standard error: the reason, then the paths tried.
std::string storeFailureText(const StoreLoad& load);

} // namespace corvane
