#pragma once

#include <cstdint>
#include <string>

namespace corvane {

// One folder held open, so that many files in it are opened by name through
// the folder itself (RegularFileReader::openIn) instead of by a whole path
// each: the system resolves the folder once. Where a system cannot hold a
// folder open, the files are opened by path.
class FolderFiles {
  public:
    FolderFiles() = default;
    ~FolderFiles();
    FolderFiles(const FolderFiles&) = delete;
    FolderFiles& operator=(const FolderFiles&) = delete;

    // Holds folder open; false when it cannot be (files are then opened by path).
    bool open(const std::string& folder);
    const std::string& path() const { return path_; }
    std::intptr_t handle() const { return handle_; }

  private:
    std::string path_;
    std::intptr_t handle_ = -1;
};

} // namespace corvane
