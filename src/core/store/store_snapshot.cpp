/*
 * Loads a store together with evidence of whether it held still meanwhile, then judges that
 * evidence. The watch paths found by one read are meant to serve as knownPaths of the next, since
 * only a read that finds the same paths again can count as consistent. The policy keeps state
 * between calls, so a verdict depends on the reads judged before it.
 */
#include "core/store/store_snapshot.h"

#include <algorithm>

#include "core/store/message_order.h"

namespace corvane {

std::vector<std::string> storeWatchPaths(const StoreLoad& load) {
    std::vector<std::string> paths;
    auto add = [&paths](const std::string& path) {
        if (!path.empty() && std::find(paths.begin(), paths.end(), path) == paths.end())
            paths.push_back(path);
    };
    for (const std::string& file : load.storeFiles) {
        add(file);
        // "/d/a.txt" adds "/d" as well; a file directly under the root has its slash at 0 and adds
        // no folder.
        const std::size_t slash = file.rfind('/');
        if (slash != std::string::npos && slash > 0)
            add(file.substr(0, slash));
    }
    if (load.kind == StoreKind::Pat)
        add(load.source);
    for (const std::string& folder : load.storeFolders)
        add(folder);
    return paths;
}

StoreSnapshot readStoreSnapshot(const std::string& installFolder, const std::string& callSign,
                                int32_t sortKey, const std::vector<std::string>& knownPaths) {
    StoreSnapshot snapshot;
    snapshot.installFolder = installFolder;
    snapshot.callSign = callSign;
    // The stamp before the read: a change during it shows as a change after.
    const StoreStamp before = stampStore(knownPaths);
    snapshot.load = loadStore(installFolder, callSign);
    sortMessageList(snapshot.load.list, sortKey);
    snapshot.watchPaths = storeWatchPaths(snapshot.load);
    // The two stamps compare only over the same paths in the same order. A first read has no known
    // paths, so it is never consistent.
    if (snapshot.watchPaths == knownPaths && !knownPaths.empty()) {
        snapshot.stamp = before;
        snapshot.consistent = stampStore(knownPaths) == before;
    } else {
        snapshot.stamp = stampStore(snapshot.watchPaths);
        snapshot.consistent = false;
    }
    for (const std::string& file : snapshot.load.storeFiles)
        snapshot.partialLine = snapshot.partialLine || endsInsideLine(file);
    return snapshot;
}

SnapshotVerdict SnapshotPolicy::judge(const StoreSnapshot& snapshot, int64_t nowMs) {
    if (!snapshot.consistent && !lastDiscarded_) {
        lastDiscarded_ = true;
        return SnapshotVerdict::ReadAgain;
    }
    // Cleared before the partial-line test, so even a Wait gives the next inconsistent read its
    // own retry.
    lastDiscarded_ = false;
    if (snapshot.partialLine) {
        // Half a line at the end: the writer is still at work. Shown as it is
        // only when it stays so.
        if (!(snapshot.stamp == partialStamp_) || partialSinceMs_ < 0) {
            partialStamp_ = snapshot.stamp;
            partialSinceMs_ = nowMs;
        }
        // A partial line first seen at 1000 still waits at 5999 and is shown at 6000; a changed
        // stamp restarts the count.
        if (nowMs - partialSinceMs_ < kPartialLineGraceMs)
            return SnapshotVerdict::Wait;
    }
    partialStamp_ = StoreStamp{};
    partialSinceMs_ = -1;
    return SnapshotVerdict::Show;
}

void SnapshotPolicy::reset() {
    lastDiscarded_ = false;
    partialStamp_ = StoreStamp{};
    partialSinceMs_ = -1;
}

} // namespace corvane
