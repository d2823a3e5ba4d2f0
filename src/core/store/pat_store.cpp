#include "core/store/pat_store.h"

#include <utility>

#include "core/store/pat_mailbox.h"

namespace corvane {

namespace {

std::string counted(std::size_t n, const char* noun) {
    return std::to_string(n) + " " + noun + (n == 1 ? "" : "s");
}

// "out", "out and sent", "in, out and sent".
std::string listed(const std::vector<std::string>& names) {
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0)
            text += i + 1 == names.size() ? " and " : ", ";
        text += names[i];
    }
    return text;
}

// What of the mailbox could not be read ("1 of 3 message files and the folder
// out "); empty when all was.
std::string unreadPartsOf(const PatMailboxLoad& read) {
    std::string what;
    if (read.filesSkipped > 0)
        what = std::to_string(read.filesSkipped) + " of " +
               counted(read.filesListed, "message file") + " ";
    if (!read.foldersUnreadable.empty()) {
        if (!what.empty())
            what += "and ";
        what += (read.foldersUnreadable.size() == 1 ? "the folder " : "the folders ") +
                listed(read.foldersUnreadable) + " ";
    }
    return what;
}

} // namespace

bool loadPatStage(const std::string& installFolder, const std::string& callSign, StoreLoad& load) {
    const std::string mailbox = findPatMailbox(installFolder, callSign, load.pathsTried);
    if (mailbox.empty())
        return false;
    PatMailboxLoad read = loadPatMailbox(mailbox);
    load.kind = StoreKind::Pat;
    for (std::string& line : read.logLines)
        load.logLines.push_back(std::move(line));
    // Every file in the mailbox's folders belongs to it, read or not.
    const std::string base = mailbox + (mailbox.empty() || mailbox.back() == '/' ? "" : "/");
    for (const char* folder : kPatFolderNames)
        load.storeFolders.push_back(base + folder);
    for (const std::string& folder : patUserFolders(mailbox))
        load.storeFolders.push_back(base + folder);
    if (read.outOfMemory) {
        load.status = StoreStatus::TooLarge;
        load.reason = "The Pat mailbox " + mailbox + " is too large to read: not enough memory.";
        return true;
    }
    const std::string unread = unreadPartsOf(read);
    if (read.list.size() == 0 && !unread.empty()) {
        // Nothing could be read: a report would claim an empty log.
        load.status = StoreStatus::Unreadable;
        load.reason = "No message of the Pat mailbox " + mailbox + " could be read: " + unread +
                      "could not be read; see LogFile.txt.";
        return true;
    }
    load.status = StoreStatus::Loaded;
    load.list = std::move(read.list);
    load.source = mailbox;
    if (!unread.empty()) {
        load.shortfall = unread + "of the Pat mailbox could not be read; see LogFile.txt.";
        if (load.shortfall[0] == 't')
            load.shortfall[0] = 'T';
    }
    return true;
}

} // namespace corvane
