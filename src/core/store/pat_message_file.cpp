/*
 * Finds a message's file by listing folder after folder and comparing names, the four fixed
 * folders before the user's own, so the earliest folder wins when several hold the message.
 */
#include "core/store/pat_message_file.h"

#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

#include "core/io/file_system.h"
#include "core/io/folder_path.h"
#include "core/store/pat_mailbox.h"
#include "core/text/ascii.h"

namespace corvane {

std::string findPatMessageFile(const std::string& mailbox, std::string_view messageId) {
    if (mailbox.empty() || messageId.empty() ||
        std::any_of(messageId.begin(), messageId.end(), isPathSeparator))
        return {};
    const std::string wanted = std::string(messageId) + ".b2f";
    std::vector<std::string> folders(std::begin(kPatFolderNames), std::end(kPatFolderNames));
    for (std::string& folder : patUserFolders(mailbox))
        folders.push_back(std::move(folder));
    for (const std::string& folder : folders) {
        const std::string dir = joinPath(mailbox, folder);
        std::vector<FolderEntry> entries;
        // A folder that cannot be listed is passed over, so an empty result does not prove that
        // the message is absent.
        if (!listFolderEntries(dir, entries))
            continue;
        for (const FolderEntry& entry : entries) {
            // Equal sizes leave exactly the extension after the id: "AB1" accepts "AB1.B2F" but
            // not "ab1.b2f", as the id's own letter case counts.
            const std::string& name = entry.name;
            if (name.size() != wanted.size() || name.compare(0, messageId.size(), messageId) != 0 ||
                !equalsIgnoringAsciiCase(std::string_view(name).substr(messageId.size()), ".b2f"))
                continue;
            std::string path = joinPath(dir, name);
            if (entry.kind == FileKind::Regular ||
                (entry.kind == FileKind::Unknown && fileKind(path) == FileKind::Regular))
                return path;
        }
    }
    return {};
}

} // namespace corvane
