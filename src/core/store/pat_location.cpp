/*
 * Builds the paths where Pat's mailboxes may lie and picks the install folder to propose on a
 * first run, taking the first of those paths that exists.
 */
#include "core/store/pat_location.h"

#include <utility>

#include "core/io/file_system.h"
#include "core/io/user_folders.h"
#include "core/settings/program_settings.h"

namespace corvane {

std::string patMailboxRoot() {
    // $XDG_DATA_HOME/pat/mailbox (an invalid relative one ignored), else
    // ~/.local/share/pat/mailbox; %LOCALAPPDATA%\pat\mailbox on Windows.
    const std::string data = userDataFolder();
    // Without a data folder the joined path would wrongly start at the root.
    if (data.empty())
        return {};
    return data + kPathSeparator + "pat" + kPathSeparator + "mailbox";
}

std::vector<std::string> patMailboxRoots() {
    std::vector<std::string> roots;
    if (std::string root = patMailboxRoot(); !root.empty())
        roots.push_back(std::move(root));
    if (const std::string mac = macApplicationSupportFolder(); !mac.empty())
        roots.push_back(mac + "/pat/mailbox");
    return roots;
}

std::string firstRunInstallFolder(const std::string& proposed) {
    // A proposal that differs from the default is kept even if no such folder exists.
    if (!proposed.empty() && proposed != defaultInstallFolder())
        return proposed;
    if (isFolder(proposed))
        return proposed;
    for (const std::string& pat : patMailboxRoots())
        if (pat.size() < kPathCapacity && isFolder(pat))
            return pat;
    return proposed;
}

} // namespace corvane
