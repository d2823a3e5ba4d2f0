#include "core/run/report_targets.h"

#include <filesystem>
#include <optional>

#include "core/io/atomic_file.h"
#include "core/io/file_system.h"
#include "core/io/folder_path.h"

namespace corvane {

namespace {

// A file as the system knows it. An existing file is its device and inode; a
// file still to be made is its folder's device and inode and its name; when
// even the folder is missing, the path made absolute and plain.
struct TargetIdentity {
    FileIdentity file;
    std::string name; // empty for an existing file
    bool operator==(const TargetIdentity&) const = default;
};

std::string folderPart(const std::string& path) {
    const std::string folder = folderOfPath(path);
    return folder.empty() ? std::string(".") : folder;
}

std::string namePart(const std::string& path) {
    std::size_t start = path.size();
    while (start > 0 && !isPathSeparator(path[start - 1]))
        --start;
    return path.substr(start);
}

// Symbolic links are followed (dangling ones too, as a writer creating the
// file would) to the path that would be written.
TargetIdentity identityOf(const std::string& rawPath) {
    const std::string path = followLinksOf(rawPath);
    if (const FileIdentity file = fileIdentity(path); file.known)
        return {file, {}};
    if (const FileIdentity folder = fileIdentity(folderPart(path)); folder.known)
        return {folder, namePart(path)};
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return {{}, (error ? std::filesystem::path(path) : absolute).lexically_normal().string()};
}

// The existing folders from the file's folder up to the root, as identities.
std::vector<TargetIdentity> foldersAbove(const std::string& rawPath) {
    std::vector<TargetIdentity> folders;
    const std::string path = followLinksOf(rawPath);
    std::error_code error;
    std::filesystem::path folder = std::filesystem::canonical(folderPart(path), error);
    if (error)
        return folders;
    for (;;) {
        if (const FileIdentity identity = fileIdentity(folder.string()); identity.known)
            folders.push_back({identity, {}});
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
    std::vector<TargetIdentity> identities;
    for (const ReportTarget& target : targets) {
        const TargetIdentity identity = identityOf(target.path);
        for (std::size_t i = 0; i < identities.size(); ++i)
            if (identities[i] == identity)
                return capitalised(targets[i].role) + " and " + target.role +
                       " are the same file (" + target.path + "); choose two different paths.";
        identities.push_back(identity);

        std::optional<std::vector<TargetIdentity>> above;
        for (const Guarded& guarded : guarded_) {
            if (!guarded.folder) {
                if (identityOf(guarded.path) == identity)
                    return "The " + target.role + " " + target.path + " is " + guarded.what + " (" +
                           guarded.path + ") and must not be replaced; choose another path.";
                continue;
            }
            if (!above)
                above = foldersAbove(target.path);
            const TargetIdentity folder = identityOf(guarded.path);
            for (const TargetIdentity& candidate : *above)
                if (folder.name.empty() && candidate == folder)
                    return "The " + target.role + " " + target.path + " lies in " + guarded.what +
                           " " + guarded.path +
                           ", whose files must not be replaced; choose another path.";
        }
    }
    return {};
}

} // namespace corvane
