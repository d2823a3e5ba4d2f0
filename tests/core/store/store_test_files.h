#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>

namespace corvane::test {

// A temporary folder, removed with everything in it when the object goes.
class TempFolder {
  public:
    TempFolder() {
        std::random_device random;
        for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
            const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                                 ("corvane-store-" + std::to_string(random()));
            std::error_code error;
            if (std::filesystem::create_directory(folder, error))
                path_ = folder.string();
        }
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return path_; }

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
    std::string path_;
};

// One line of an index file: fields joined by byte 1.
inline std::string fields(std::initializer_list<std::string_view> parts) {
    std::string line;
    bool first = true;
    for (auto part : parts) {
        if (!first)
            line += '\x01';
        line += part;
        first = false;
    }
    return line;
}

// An index line with the nine fields Corvane reads (4 to 7 filled with noise).
inline std::string indexLine(std::string_view id, std::string_view date, std::string_view sender,
                             std::string_view subject, std::string_view folder) {
    return fields({id, date, sender, "1", "0", "False", "2048", subject, folder, "True"});
}

// A recipient line: identifier, a number, the address.
inline std::string recipientLine(std::string_view id, std::string_view address) {
    return fields({id, "0", address});
}

} // namespace corvane::test
