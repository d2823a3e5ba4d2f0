#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/store/index_time.h"
#include "core/store/message_entry.h"
#include "core/text/ascii.h"

namespace corvane {

// Buffer sizes of the store files, terminator included: 999 bytes of a line
// and 99 bytes of a field are kept.
inline constexpr std::size_t kLineCapacity = 1000;
inline constexpr std::size_t kFieldCapacity = 100;

// The largest store file that is loaded (a store of a million messages is
// about 200 MB). The file is read a chunk at a time and only the kept texts
// stay (about half its bytes), so the cap bounds what a load holds; a larger
// file is refused as too large.
inline constexpr std::size_t kMaxStoreFileSize = std::size_t{1} << 30;

enum class FileReadStatus { Ok, NotFound, Unreadable, TooLarge };

// A whole file read into memory, followed by one NUL byte; or, when it could
// not be read, why.
struct FileText {
    std::shared_ptr<char> data; // size + 1 bytes; null unless status is Ok
    std::size_t size = 0;
    FileReadStatus status = FileReadStatus::NotFound;
    std::string reason; // one sentence naming the file, when status is not Ok
    bool ok() const { return status == FileReadStatus::Ok; }
    std::string_view view() const { return {data.get(), size}; }
};

// Reads a whole regular file of at most maxSize bytes. Never blocks on a FIFO;
// a missing file is NotFound, a folder, FIFO, device or a file that cannot be
// opened or read is Unreadable (with the system's reason), a larger file or
// one that does not fit in memory is TooLarge.
FileText readWholeFile(const std::string& path, std::size_t maxSize = kMaxStoreFileSize);

// The text without a leading "SMTP:" in any letter case (removed once).
inline std::string_view stripSmtpPrefix(std::string_view text) {
    if (text.size() >= 5 && equalsIgnoringAsciiCase(text.substr(0, 5), "smtp:"))
        return text.substr(5);
    return text;
}

// The folder flag of a folder name in the index file (case-insensitive).
inline FolderFlag folderFromName(std::string_view name) {
    if (name.size() < 5 || name.size() > 13)
        return FolderFlag::Other;
    for (const FolderInfo& info : kFolders)
        if (!info.indexName.empty() && equalsIgnoringAsciiCase(name, info.indexName))
            return info.flag;
    return FolderFlag::Other;
}

// The two paths tried, in order, for a file of the store ("Registry.txt",
// "Destinations.txt"): installFolder/callSign/Data/name, installFolder/Data/name.
std::string storePath(const std::string& installFolder, const std::string& callSign,
                      const std::string& name, bool withCallSign);

// Parses the index text (from readWholeFile; a leading UTF-8 byte-order mark
// is skipped) into list, in file order. The text's buffer is reused in place
// (its bytes are rearranged) and kept alive by the list.
void readMessageIndex(const FileText& text, MessageList& list);

// Parses the recipient text and attaches each recipient to the first entry in
// file order with an identical messageId, in recipient-file order. Recipients
// that match no entry are dropped. Linear expected time. The text's buffer is
// reused in place and kept alive by the list.
void attachRecipients(const FileText& text, MessageList& list);

// The same load as loadMessageStore from the two texts themselves (an absent
// file reads as an empty text).
MessageList parseMessageStore(std::string_view indexText, std::string_view recipientText);

// The RMS Express store as read from its files, with what went wrong.
struct RmsStoreRead {
    MessageList list; // file order
    // Of the index: Ok, or why neither of its paths could be read (the first
    // failure other than a missing file; NotFound when both are missing).
    FileReadStatus status = FileReadStatus::NotFound;
    std::string reason;                       // when status is not Ok
    std::string indexPath;                    // the index read, when status is Ok
    std::string recipientPath;                // the recipient file read, or empty
    std::vector<std::string> indexPathsTried; // in order
    // Activity-log lines: a NUL byte that ended a file early (with its
    // offset), a recipient file that exists but cannot be read.
    std::vector<std::string> notes;
    // The recipient file exists but could not be read (also among notes).
    std::string shortfall;
};

// Reads, parses and attaches both files of the store: the index from the
// first of its two paths that can be read (storePath), the recipient file
// likewise, read only when the index holds a message.
RmsStoreRead readRmsExpressStore(const std::string& installFolder, const std::string& callSign);

// readRmsExpressStore's list alone (an empty list when the index cannot be
// read), for tests and benchmarks; programs use loadStore (store_load.h).
MessageList loadMessageStore(const std::string& installFolder, const std::string& callSign);

} // namespace corvane
