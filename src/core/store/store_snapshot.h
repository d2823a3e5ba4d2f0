#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/store/store_load.h"
#include "core/store/store_stamp.h"

namespace corvane {

// The files and folders whose change means the store has changed: the store's
// files, the folders they lie in (a file replaced by a rename shows there),
// and Pat's mailbox with its folders.
std::vector<std::string> storeWatchPaths(const StoreLoad& load);

// One read of a message store for a live view, with what is needed to judge
// whether it saw one consistent state of the store.
struct StoreSnapshot {
    std::string installFolder;
    std::string callSign;
    StoreLoad load;                      // in the order of the sort key asked for
    std::vector<std::string> watchPaths; // storeWatchPaths(load)
    StoreStamp stamp;         // of watchPaths, taken before the read when they were known
    bool consistent = false;  // nothing changed while it was read
    bool partialLine = false; // a store file ends inside a line
};

// Reads the store of callSign in installFolder and orders it by sortKey.
// knownPaths are the watch paths of the last read (empty when none): they are
// stamped before and after the read; when the read finds other paths, the
// snapshot is stamped after the read and is not consistent.
StoreSnapshot readStoreSnapshot(const std::string& installFolder, const std::string& callSign,
                                int32_t sortKey, const std::vector<std::string>& knownPaths);

// What a live view does with a finished read.
enum class SnapshotVerdict {
    Show,      // take it in
    ReadAgain, // the store changed while it was read: read once more first
    Wait,      // a line is still being written: look again shortly
};

// The rules by which a live view takes in reads, kept apart from any timer or
// thread so that they can be tried alone. Times are milliseconds of a steady
// clock the caller gives.
class SnapshotPolicy {
  public:
    // How long a store whose last line is still being written is left alone
    // before it is shown as it is (a file that simply ends without a line end).
    static constexpr int64_t kPartialLineGraceMs = 5000;

    // A read that met a store in change is read again once; the read after it
    // is shown even if the store changed again meanwhile (steady traffic on a
    // slow store must not keep the list from ever being updated), and the
    // change then leads to one more read.
    SnapshotVerdict judge(const StoreSnapshot& snapshot, int64_t nowMs);

    // Forgets what was seen (another store, or a read made by hand).
    void reset();

  private:
    bool lastDiscarded_ = false;
    StoreStamp partialStamp_;
    int64_t partialSinceMs_ = -1;
};

} // namespace corvane
