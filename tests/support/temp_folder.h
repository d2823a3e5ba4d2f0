#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <system_error>

namespace corvane::testing {

// A fresh folder under the system's temporary folder, removed with its
// contents at the end of the test, also where a test took permissions away
// (they are given back first). path() has no trailing '/'; folder() has one,
// as a program folder is named.
class TempFolder {
  public:
    TempFolder() {
        std::random_device random;
        for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
            const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                                 ("corvane-test-" + std::to_string(random()));
            std::error_code error;
            if (std::filesystem::create_directory(folder, error))
                path_ = folder.string();
        }
    }
    ~TempFolder() {
        if (path_.empty())
            return;
        restoreAccess(path_);
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string folder() const { return path_ + "/"; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

    // Writes bytes to a file below the folder, creating the folders on the way.
    void write(const std::string& relative, std::string_view bytes) const {
        writeTo((std::filesystem::path(path_) / relative).string(), bytes);
    }

    // Writes bytes to a file at a full path, creating the folders on the way.
    static void writeTo(const std::string& path, std::string_view bytes) {
        const std::filesystem::path file = path;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

  private:
    // Gives the owner every permission on each folder below (not following
    // links), so that remove_all can enter and empty them.
    static void restoreAccess(const std::filesystem::path& folder) {
        std::error_code error;
        std::filesystem::permissions(
            folder, std::filesystem::perms::owner_all,
            std::filesystem::perm_options::add | std::filesystem::perm_options::nofollow, error);
        for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
             it.increment(error)) {
            if (it->is_directory(error) && !it->is_symlink(error))
                restoreAccess(it->path());
        }
    }

    std::string path_;
};

inline void writeFile(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace corvane::testing
