#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "settings/program_settings.h"
#include "store/message_entry.h"

namespace corvane {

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

// Field 2 read as sscanf("%4d/%2d/%2d %2d:%2d") reads it; numbers the text does
// not supply count as 0. serialFromDateTime of them with second 0.
DateSerial parseIndexTime(std::string_view field);

// The folder flag of a folder name in the index file (case-insensitive).
uint32_t folderFromName(std::string_view name);

// The two paths tried, in order, for a file of the store ("Registry.txt",
// "Destinations.txt"): installFolder/callSign/Data/name, installFolder/Data/name.
std::string storePath(const std::string& installFolder, const std::string& callSign,
                      const std::string& name, bool withCallSign);

// Parses the index text (from readWholeFile; a leading UTF-8 byte-order mark
// is skipped) into list, in file order. The list keeps text alive.
void readMessageIndex(const FileText& text, MessageList& list);

// Parses the recipient text and attaches each recipient to the first entry in
// file order with an identical messageId, in recipient-file order. Recipients
// that match no entry are dropped. Linear expected time.
void attachRecipients(const FileText& text, MessageList& list);

// Reads, parses and attaches both files of the store; an empty list when the
// index cannot be read. The list is in file order (sort it afterwards).
MessageList loadMessageStore(const std::string& installFolder, const std::string& callSign);

} // namespace corvane
