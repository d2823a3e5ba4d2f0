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

// What no report may replace: the files of the message store (read or
// looked for), the files inside the store's folders, the settings file and
// the activity log. Paths are compared as files, not as texts: an existing
// file by its device and inode (through symbolic links), a file still to be
// made by its folder's device and inode and its name.
class ReportGuard {
  public:
    ReportGuard() = default; // guards nothing but a target named twice
    ReportGuard(const StoreLoad& store, const ProgramSettings& settings);

    // Why no report may be written at all: the store was not read (a report
    // would claim an empty log). Empty when the store was read.
    const std::string& storeProblem() const { return storeProblem_; }

    // Empty when every target may be written; otherwise one message a user
    // can act on: the store was not read, a target is a guarded file or lies
    // in a store folder, or two targets are the same file.
    std::string check(const std::vector<ReportTarget>& targets) const;

  private:
    struct Guarded {
        std::string path;
        std::string what; // "a file of the message store"
        bool folder = false;
    };
    std::vector<Guarded> guarded_;
    std::string storeProblem_;
};

} // namespace corvane
