#pragma once

#include <string>
#include <vector>

#include "core/settings/program_settings.h"
#include "core/store/store_load.h"

namespace corvane {

// One file a report command is about to write, and what it is ("CSV file").
struct ReportTarget {
    std::string path;
    std::string role;
};

// Empty when no target names a Windows device (CON, AUX, NUL.csv, …);
// otherwise one message naming the first that does. A report written there
// would be lost while the write succeeds.
std::string deviceNameRefusal(const std::vector<ReportTarget>& targets);

// What no report may replace: the files of the message store (read or
// looked for), the files inside the store's folders (at any depth, folders
// still to be made included), the settings file and the activity log. Paths
// are compared as the system will take them once the report's folders are
// made: by device and inode where the files exist, and by their resolved
// names, without regard to letter case (FAT file systems fold it).
class ReportGuard {
  public:
    ReportGuard() = default; // guards nothing but a target named twice
    ReportGuard(const StoreLoad& store, const ProgramSettings& settings);

    // Why no report may be written at all: the store was not read (a report
    // would claim an empty log). Empty when the store was read.
    const std::string& storeProblem() const { return storeProblem_; }

    // What of the store could not be read (StoreLoad::shortfall): a report is
    // still written, and this is said beside its result. Empty when all was read.
    const std::string& storeShortfall() const { return storeShortfall_; }

    // Empty when every target may be written; otherwise one message a user
    // can act on: the store was not read, a target is a guarded file or lies
    // in a store folder, names a Windows device (deviceNameRefusal), or two
    // targets are the same file.
    std::string check(const std::vector<ReportTarget>& targets) const;

  private:
    struct Guarded {
        std::string path;
        std::string what; // "a file of the message store"
        bool folder = false;
    };
    std::vector<Guarded> guarded_;
    std::string storeProblem_;
    std::string storeShortfall_;
};

} // namespace corvane
