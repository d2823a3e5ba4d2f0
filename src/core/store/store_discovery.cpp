/*
 * Lists an install folder once and keeps the sub-folders that look like a station's store, going
 * by which files and folders exist and not by their contents. The names are then sorted and
 * thinned to one per call sign, and the thinning relies on the order the sort leaves. A folder
 * that cannot be listed and one without stores give the same empty result.
 */
#include "core/store/store_discovery.h"

#include <algorithm>

#include "core/io/file_system.h"
#include "core/io/folder_path.h"
#include "core/store/pat_mailbox.h"
#include "core/store/store_reader.h"

namespace corvane {

namespace {

// Changes ASCII letters only; other bytes, such as those of accented letters in UTF-8, stay as
// they are.
std::string upper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 32);
    return text;
}

bool holdsStore(const std::string& installFolder, const std::string& name) {
    if (fileKind(storePath(installFolder, name, "Registry.txt", true)) == FileKind::Regular)
        return true;
    const std::string folder = joinPath(installFolder, name);
    for (const char* mailbox : kPatFolderNames)
        if (isFolder(joinPath(folder, mailbox)))
            return true;
    return false;
}

} // namespace

std::vector<std::string> findStoreCallSigns(const std::string& installFolder) {
    std::vector<std::string> callSigns;
    if (installFolder.empty())
        return callSigns;
    std::vector<FolderEntry> entries;
    if (!listFolderEntries(installFolder, entries))
        return callSigns;
    for (const FolderEntry& entry : entries) {
        const std::string& name = entry.name;
        // RMS Express keeps its own files in "Data"; it is no station.
        if (name.empty() || name.front() == '.' || name == "Data")
            continue;
        const std::string folder = joinPath(installFolder, name);
        // The path itself is checked only when the listing leaves the kind open.
        const bool folderKind =
            entry.kind == FileKind::Folder || (entry.kind == FileKind::Unknown && isFolder(folder));
        if (folderKind && holdsStore(installFolder, name))
            callSigns.push_back(name);
    }
    // Spellings that differ only in case end up side by side, capitals first, so the unique step
    // below keeps "AB1" and drops "ab1".
    std::sort(callSigns.begin(), callSigns.end(), [](const std::string& a, const std::string& b) {
        const std::string ua = upper(a), ub = upper(b);
        return ua != ub ? ua < ub : a < b;
    });
    callSigns.erase(std::unique(callSigns.begin(), callSigns.end(),
                                [](const std::string& a, const std::string& b) {
                                    return upper(a) == upper(b);
                                }),
                    callSigns.end());
    return callSigns;
}

} // namespace corvane
