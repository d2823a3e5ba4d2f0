#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "core/store/message_entry.h"

namespace corvane {

// The folders of a Pat mailbox in load order: "in", "out", "sent", "archive".
inline constexpr const char* kPatFolderNames[4] = {"in", "out", "sent", "archive"};

// At most this many bytes of a message file are read: the header block must
// end within them.
inline constexpr std::size_t kPatHeaderLimit = 64 * 1024;

// At most this many skipped files get a line of their own in the log.
inline constexpr std::size_t kPatSkipLinesShown = 20;

// The mailbox's folders of the user's own (a "drill" folder beside the four),
// names in byte order; dot-folders and links to a folder listed already are
// left out.
std::vector<std::string> patUserFolders(const std::string& mailbox);

// True when folder holds at least one of the four mailbox folders.
bool holdsPatFolders(const std::string& folder);

// The Pat mailbox to read for the call sign (already upper case):
// installFolder/callSign when it holds one of the four folders, failing that
// installFolder itself; empty when neither does. Each folder looked at is
// appended to pathsTried.
std::string findPatMailbox(const std::string& installFolder, const std::string& callSign,
                           std::vector<std::string>& pathsTried);

struct PatMailboxLoad {
    MessageList list;                           // load order; sort it afterwards
    std::size_t filesListed = 0;                // message files found in the folders read
    std::size_t filesSkipped = 0;               // of those, damaged or unreadable ones
    std::vector<std::string> foldersUnreadable; // folder names ("out") that could not be read
    bool outOfMemory = false;                   // the load stopped: list is empty
    std::vector<std::string> logLines;          // skipped files (capped), then the load line
};

// Reads the message files of the mailbox's four folders in load order, then
// those of its folders of the user's own as Other (each message once, the
// folder's name in its origin); the file names in byte order within each.
// Damaged files are skipped with a log line each (path and reason); none
// stops the load.
PatMailboxLoad loadPatMailbox(const std::string& mailbox);

} // namespace corvane
