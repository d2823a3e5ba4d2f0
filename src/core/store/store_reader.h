#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "settings/program_settings.h"
#include "store/index_time.h"
#include "store/message_entry.h"

namespace corvane {

// Buffer sizes of the store files, terminator included: 999 bytes of a line
// and 99 bytes of a field are kept.
inline constexpr std::size_t kLineCapacity = 1000;
inline constexpr std::size_t kFieldCapacity = 100;

// A whole file read into memory, followed by one NUL byte.
struct FileText {
    std::shared_ptr<char> data; // size + 1 bytes
    std::size_t size = 0;
    std::string_view view() const { return {data.get(), size}; }
};

// Reads a whole file; nullopt-like empty data when it cannot be opened or read.
FileText readWholeFile(const std::string& path);

// One line of the store files: ends at CR, LF bytes dropped, at most
// outSize - 1 bytes kept (the rest up to the CR skipped), NUL-terminated.
// Returns the position after the CR, or of the terminating NUL; nullptr with an
// empty output when pos is null or at the NUL.
const char* readLine(const char* pos, char* out, std::size_t outSize);

// One field: bytes up to a byte 1, CR, LF or NUL, at most outSize - 1 kept;
// steps over one byte 1 and any run of CR and LF after it.
const char* readField(const char* pos, char* out, std::size_t outSize);

// The text without a leading "SMTP:" in any letter case (removed once).
std::string_view stripSmtpPrefix(std::string_view text);

// The folder flag of a folder name in the index file (case-insensitive).
uint32_t folderFromName(std::string_view name);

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

// Reads, parses and attaches both files of the store; an empty list when the
// index cannot be read. The list is in file order (sort it afterwards).
MessageList loadMessageStore(const std::string& installFolder, const std::string& callSign);

} // namespace corvane
