#include "core/run/report_targets.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <optional>

namespace corvane {

namespace {

// A file as the system knows it. An existing file is its device and inode; a
// file still to be made is its folder's device and inode and its name; when
// even the folder is missing, the path made absolute and plain.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    std::string name; // empty for an existing file
    bool operator==(const FileIdentity&) const = default;
};

std::string folderPart(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string namePart(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Follows symbolic links (dangling ones too, as a writer creating the
// file would) to the path that would be written.
std::string followLinks(std::string path) {
    for (int depth = 0; depth < 40; ++depth) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return path;
        char target[PATH_MAX];
        const ssize_t n = ::readlink(path.c_str(), target, sizeof target - 1);
        if (n <= 0)
            return path;
        std::string next(target, static_cast<std::size_t>(n));
        if (next.front() != '/') // relative to the link's own folder
            next.insert(0, folderPart(path) + '/');
        path = std::move(next);
    }
    return path;
}

FileIdentity identityOf(const std::string& rawPath) {
    const std::string path = followLinks(rawPath);
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0)
        return {info.st_dev, info.st_ino, {}};
    if (::stat(folderPart(path).c_str(), &info) == 0)
        return {info.st_dev, info.st_ino, namePart(path)};
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return {0, 0, (error ? std::filesystem::path(path) : absolute).lexically_normal().string()};
}

// The existing folders from the file's folder up to the root, as identities.
std::vector<FileIdentity> foldersAbove(const std::string& rawPath) {
    std::vector<FileIdentity> folders;
    const std::string path = followLinks(rawPath);
    char* resolved = ::realpath(folderPart(path).c_str(), nullptr);
    if (resolved == nullptr)
        return folders;
    std::filesystem::path folder = resolved;
    std::free(resolved);
    for (;;) {
        struct stat info {};
        if (::stat(folder.c_str(), &info) == 0)
            folders.push_back({info.st_dev, info.st_ino, {}});
        if (!folder.has_relative_path())
            break;
        folder = folder.parent_path();
    }
    return folders;
}

std::string capitalised(std::string text) {
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z')
        text[0] = static_cast<char>(text[0] - 'a' + 'A');
    return text;
}

} // namespace

ReportGuard::ReportGuard(const StoreLoad& store, const ProgramSettings& settings) {
    if (!store.loaded())
        storeProblem_ = "Cannot read the message store: " + storeFailureText(store);
    for (const std::string& file : store.storeFiles)
        guarded_.push_back({file, "a file of the message store", false});
    for (const std::string& folder : store.storeFolders)
        guarded_.push_back({folder, "the message store folder", true});
    if (!settings.configPath.empty())
        guarded_.push_back({settings.configPath, "the settings file", false});
    if (!settings.programFolder.empty())
        guarded_.push_back({settings.programFolder + "LogFile.txt", "the activity log", false});
}

std::string ReportGuard::check(const std::vector<ReportTarget>& targets) const {
    if (!storeProblem_.empty())
        return storeProblem_;
    std::vector<FileIdentity> identities;
    for (const ReportTarget& target : targets) {
        const FileIdentity identity = identityOf(target.path);
        for (std::size_t i = 0; i < identities.size(); ++i)
            if (identities[i] == identity)
                return capitalised(targets[i].role) + " and " + target.role +
                       " are the same file (" + target.path + "); choose two different paths.";
        identities.push_back(identity);

        std::optional<std::vector<FileIdentity>> above;
        for (const Guarded& guarded : guarded_) {
            if (!guarded.folder) {
                if (identityOf(guarded.path) == identity)
                    return "The " + target.role + " " + target.path + " is " + guarded.what + " (" +
                           guarded.path + ") and must not be replaced; choose another path.";
                continue;
            }
            if (!above)
                above = foldersAbove(target.path);
            const FileIdentity folder = identityOf(guarded.path);
            for (const FileIdentity& candidate : *above)
                if (folder.name.empty() && candidate == folder)
                    return "The " + target.role + " " + target.path + " lies in " + guarded.what +
                           " " + guarded.path +
                           ", whose files must not be replaced; choose another path.";
        }
    }
    return {};
}

} // namespace corvane
