#include "core/run/report_targets.h"

#include "core/io/device_name.h"
#include "core/io/path_identity.h"
#include "core/io/program_folder_files.h"
#include "core/io/protected_places.h"
#include "core/journal/journal.h"
#include "core/text/ascii.h"

namespace corvane {

namespace {

std::string nameOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Whether two resolved paths name one file. Besides device and inode, the
// names are compared without regard to letter case: on a FAT file system (a
// USB stick, a Windows share) every spelling is the same file, and some
// drivers give each spelling an inode number of its own.
bool sameFile(const ResolvedPath& a, const ResolvedPath& b) {
    if (a.exists && b.exists && a.key == b.key)
        return true;
    if (a.folderExists && b.folderExists && a.folderKey == b.folderKey &&
        equalsIgnoringAsciiCase(nameOf(a.path), nameOf(b.path)))
        return true;
    return equalsIgnoringAsciiCase(a.path, b.path);
}

// Whether the resolved file lies in folder or any folder below it, however
// the path was spelled and whether or not its folders exist yet.
bool liesIn(const ResolvedPath& file, const ResolvedPath& folder) {
    if (folder.exists)
        for (const FileKey& above : file.foldersAbove)
            if (above == folder.key)
                return true;
    const std::string prefix = folder.path == "/" ? folder.path : folder.path + "/";
    return file.path.size() > prefix.size() &&
           equalsIgnoringAsciiCase(std::string_view(file.path).substr(0, prefix.size()), prefix);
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
    storeShortfall_ = store.shortfall;
    // The writers check the same places again on the folder they open.
    protectPlaces({store.storeFiles, store.storeFolders});
    for (const std::string& file : store.storeFiles)
        guarded_.push_back({file, "a file of the message store", false});
    for (const std::string& folder : store.storeFolders)
        guarded_.push_back({folder, "the message store folder", true});
    if (!settings.configPath.empty())
        guarded_.push_back({settings.configPath, "the settings file", false});
    if (!settings.programFolder.empty())
        guarded_.push_back(
            {ProgramFolder{settings.programFolder}.logFile(), "the activity log", false});
    if (!settings.programFolder.empty())
        for (const char* part : {"", "-wal", "-shm"})
            guarded_.push_back(
                {Journal::pathIn(settings.programFolder) + part, "the journal", false});
}

std::string deviceNameRefusal(const std::vector<ReportTarget>& targets) {
    for (const ReportTarget& target : targets) {
        const std::string device = windowsDeviceName(target.path);
        if (!device.empty())
            return "The " + target.role + " " + target.path + " names the Windows device " +
                   device + ", not a file: the report would be lost; choose another name.";
    }
    return {};
}

std::string ReportGuard::check(const std::vector<ReportTarget>& targets) const {
    if (!storeProblem_.empty())
        return storeProblem_;
    if (std::string refusal = deviceNameRefusal(targets); !refusal.empty())
        return refusal;
    // Resolved when the check is made, not when the guard was built: folders
    // may have come or gone since the store was read.
    std::vector<ResolvedPath> guarded;
    guarded.reserve(guarded_.size());
    for (const Guarded& g : guarded_)
        guarded.push_back(resolvePathForWriting(g.path));

    std::vector<ResolvedPath> resolved;
    for (const ReportTarget& target : targets) {
        const ResolvedPath path = resolvePathForWriting(target.path);
        for (std::size_t i = 0; i < resolved.size(); ++i)
            if (sameFile(resolved[i], path))
                return capitalised(targets[i].role) + " and " + target.role +
                       " are the same file (" + target.path + "); choose two different paths.";
        for (std::size_t i = 0; i < guarded_.size(); ++i) {
            const Guarded& g = guarded_[i];
            if (!g.folder && sameFile(guarded[i], path))
                return "The " + target.role + " " + target.path + " is " + g.what + " (" + g.path +
                       ") and must not be replaced; choose another path.";
            if (g.folder && (liesIn(path, guarded[i]) || sameFile(path, guarded[i])))
                return "The " + target.role + " " + target.path + " lies in " + g.what + " " +
                       g.path + ", whose files must not be replaced; choose another path.";
        }
        resolved.push_back(path);
    }
    return {};
}

} // namespace corvane
