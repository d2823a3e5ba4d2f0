#include "core/store/store_reader.h"

#include "core/store/first_entry_index.h"

#include "core/io/file_system.h"
#include "core/io/regular_file.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <tuple>
#include <utility>
#include <vector>

namespace corvane {
namespace {

constexpr char kSeparator = 1;

using OwnedBuffer = FileBuffer;

// A whole file in a malloc'd block (so that it can be shrunk after parsing),
// or why there is none.
struct RawText {
    OwnedBuffer data;
    std::size_t size = 0;
    FileReadStatus status = FileReadStatus::NotFound;
    std::string reason;
};

RawText failedRead(FileReadStatus status, std::string reason) {
    RawText result;
    result.status = status;
    result.reason = std::move(reason);
    return result;
}

std::string sizeInMegabytes(std::uint64_t bytes) {
    return std::to_string((bytes + (1u << 20) - 1) >> 20) + " MB";
}

RawText readRaw(const std::string& path, std::size_t maxSize) {
    WholeFile file = readRegularFile(path, maxSize);
    switch (file.error) {
    case FileReadError::None:
        break;
    case FileReadError::NotFound:
        return failedRead(FileReadStatus::NotFound, path + " does not exist.");
    case FileReadError::NotRegular:
        // Only regular files: a FIFO or device under that name would block or never end.
        return failedRead(FileReadStatus::Unreadable, path + " is " + fileKindWords(file.kind) +
                                                          ", not a file that can be read.");
    case FileReadError::Unreadable:
        return failedRead(FileReadStatus::Unreadable,
                          (file.kind == FileKind::Regular ? "Cannot read " : "Cannot open ") +
                              path + ": " + file.reason + ".");
    case FileReadError::TooLarge:
        return failedRead(FileReadStatus::TooLarge,
                          path + " is too large to load (" + sizeInMegabytes(file.fileSize) +
                              "; at most " + sizeInMegabytes(maxSize) + " can be read).");
    case FileReadError::OutOfMemory:
        return failedRead(FileReadStatus::TooLarge, "Not enough memory to load " + path + " (" +
                                                        sizeInMegabytes(file.fileSize) + ").");
    }
    RawText result;
    result.data = std::move(file.data);
    result.size = file.size;
    result.status = FileReadStatus::Ok;
    return result;
}

// The text after a leading UTF-8 byte-order mark (the line scan stops at the
// first NUL). RMS Express writes the recipient file with one; without skipping
// it the first recipient would never attach.
void textBounds(char* base, std::size_t size, char*& begin, char*& end) {
    begin = base;
    end = base + size;
    if (end - begin >= 3 && static_cast<unsigned char>(begin[0]) == 0xEF &&
        static_cast<unsigned char>(begin[1]) == 0xBB &&
        static_cast<unsigned char>(begin[2]) == 0xBF)
        begin += 3;
}

constexpr int kMaxSeparators = 9; // the ninth ends field 9

// A non-empty line after LF removal and the 999-byte cut, with the positions
// of its first separators.
struct LineView {
    char* begin;
    char* end;
    char* separators[kMaxSeparators];
    int separatorCount;
};

void findSeparators(LineView& line) {
    line.separatorCount = 0;
    char* q = line.begin;
    while (line.separatorCount < kMaxSeparators) {
        auto* sep =
            static_cast<char*>(std::memchr(q, kSeparator, static_cast<std::size_t>(line.end - q)));
        if (sep == nullptr)
            break;
        line.separators[line.separatorCount++] = sep;
        q = sep + 1;
    }
}

// Calls visit(line) for every non-empty line of [begin, end): lines end at CR,
// LF bytes are dropped (in place) before the 999 bytes are counted, the rest
// of a longer line is skipped. One pass finds the line end, the separators
// and any LF, sixteen bytes at a time. Returns the NUL byte that ended the
// text early, or nullptr.
template <typename Visit> const char* forEachLine(char* begin, char* end, Visit&& visit) {
    const char* nul = nullptr;
#if defined(__SSE2__)
    const __m128i ones = _mm_set1_epi8(kSeparator);
    const __m128i lineFeeds = _mm_set1_epi8('\n');
    const __m128i returns = _mm_set1_epi8('\r');
    const __m128i nuls = _mm_setzero_si128();
#endif
    char* p = begin;
    LineView line;
    while (p < end) {
        while (p < end && *p == '\n') // the LF of a CR LF line end
            ++p;
        char* s = p;
        bool hasLineFeed = false;
        line.separatorCount = 0;
        char* lineEnd = nullptr;
        auto note = [&](char* at) {
            const char c = *at;
            if (c == '\r')
                return true;
            if (c == '\0') { // the first NUL ends the text
                end = at;
                nul = at;
                return true;
            }
            if (c == '\n')
                hasLineFeed = true;
            else if (line.separatorCount < kMaxSeparators)
                line.separators[line.separatorCount++] = at;
            return false;
        };
#if defined(__SSE2__)
        while (lineEnd == nullptr && end - p >= 16) {
            const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            auto mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(
                _mm_or_si128(_mm_cmpeq_epi8(chunk, ones), _mm_cmpeq_epi8(chunk, lineFeeds)),
                _mm_or_si128(_mm_cmpeq_epi8(chunk, returns), _mm_cmpeq_epi8(chunk, nuls)))));
            while (mask != 0) {
                char* at = p + __builtin_ctz(mask);
                if (note(at)) {
                    lineEnd = at;
                    break;
                }
                mask &= mask - 1;
            }
            if (lineEnd == nullptr)
                p += 16;
        }
#endif
        for (; lineEnd == nullptr && p < end; ++p)
            if ((*p == kSeparator || *p == '\n' || *p == '\r' || *p == '\0') && note(p))
                lineEnd = p;
        if (lineEnd == nullptr)
            lineEnd = end;
        p = lineEnd < end ? lineEnd + 1 : end;
        if (s == lineEnd)
            continue;
        line.begin = s;
        line.end = lineEnd;
        if (hasLineFeed || lineEnd - s > static_cast<std::ptrdiff_t>(kLineCapacity - 1)) {
            // Rare: LF bytes inside the line or an over-long line. Squeeze the
            // LF bytes out in place, cut, and look for the separators again.
            char* w = s;
            std::size_t kept = 0;
            for (char* q = s; q < lineEnd && kept < kLineCapacity - 1; ++q)
                if (*q != '\n') {
                    *w++ = *q;
                    ++kept;
                }
            line.end = w;
            if (line.end == line.begin)
                continue;
            findSeparators(line);
        }
        visit(line);
    }
    return nul;
}

// The first `count` fields of a line, each cut to 99 bytes; fields the line
// does not have are empty.
void splitFields(const LineView& line, std::string_view* fields, int count) {
    char* q = line.begin;
    for (int i = 0; i < count; ++i) {
        if (q == nullptr) {
            fields[i] = {};
            continue;
        }
        char* fieldEnd = i < line.separatorCount ? line.separators[i] : line.end;
        const auto length =
            std::min<std::size_t>(static_cast<std::size_t>(fieldEnd - q), kFieldCapacity - 1);
        fields[i] = length ? std::string_view(q, length) : std::string_view();
        q = i < line.separatorCount ? line.separators[i] + 1 : nullptr;
    }
}

// Where a scan of a text stopped.
enum class ScanEnd { Done, Nul, ReadError };

// The text a scan reads, one chunk after another: read(buffer, room) gives
// the count of bytes put there, 0 at the end, -1 on a read error.
// scanChunks keeps one chunk buffer and calls forEachLine on the complete
// lines in it (those up to its last CR), so that no more than a chunk of the
// text is held at once; a line longer than the buffer makes it grow. A
// leading UTF-8 byte-order mark is skipped. nulOffset receives the text
// offset of a NUL byte that ended it early.
inline constexpr std::size_t kChunkSize = std::size_t{1} << 20;

// The last CR of [data, data + size), or nullptr.
const char* lastReturn(const char* data, std::size_t size) {
    for (const char* p = data + size; p != data;)
        if (*--p == '\r')
            return p;
    return nullptr;
}

template <typename Read, typename Visit>
ScanEnd scanChunks(Read&& read, Visit&& visit, std::size_t& nulOffset) {
    std::size_t capacity = kChunkSize;
    std::unique_ptr<char[]> buffer(new char[capacity]);
    std::size_t filled = 0;
    std::size_t bufferOffset = 0; // the text offset of buffer[0]
    bool first = true;
    bool atEnd = false;
    for (;;) {
        if (filled == capacity) { // one line fills the buffer: make room for more of it
            std::unique_ptr<char[]> larger(new char[capacity * 2]);
            std::memcpy(larger.get(), buffer.get(), filled);
            buffer = std::move(larger);
            capacity *= 2;
        }
        const std::int64_t n = read(buffer.get() + filled, capacity - filled);
        if (n < 0)
            return ScanEnd::ReadError;
        atEnd = n == 0;
        const std::size_t before = filled;
        filled += static_cast<std::size_t>(n);
        std::size_t usable = filled;
        if (!atEnd) {
            // Complete lines only; a NUL among the new bytes ends the text anyway.
            const char* cr = lastReturn(buffer.get(), filled);
            if (cr != nullptr)
                usable = static_cast<std::size_t>(cr - buffer.get()) + 1;
            else if (std::memchr(buffer.get() + before, '\0', filled - before) == nullptr)
                continue;
        }
        char* begin = buffer.get();
        char* end = begin + usable;
        if (first) {
            textBounds(begin, usable, begin, end);
            first = false;
        }
        if (const char* nul = forEachLine(begin, end, visit)) {
            nulOffset = bufferOffset + static_cast<std::size_t>(nul - buffer.get());
            return ScanEnd::Nul;
        }
        if (atEnd)
            return ScanEnd::Done;
        std::memmove(buffer.get(), buffer.get() + usable, filled - usable);
        bufferOffset += usable;
        filled -= usable;
    }
}

// A reader of a text already in memory, a chunk at a time.
struct MemoryChunks {
    std::string_view text;
    std::int64_t operator()(char* out, std::size_t room) {
        const std::size_t n = std::min(room, text.size());
        if (n != 0)
            std::memcpy(out, text.data(), n);
        text.remove_prefix(n);
        return static_cast<std::int64_t>(n);
    }
};

// How many lines a text of totalSize bytes is likely to hold, from the first
// complete lines seen; generous, since room reserved and never touched costs
// no memory.
std::size_t estimatedLines(std::size_t linesSeen, std::size_t bytesSeen, std::size_t totalSize) {
    if (linesSeen == 0 || bytesSeen == 0)
        return 0;
    const double perByte = static_cast<double>(linesSeen) / static_cast<double>(bytesSeen);
    return static_cast<std::size_t>(perByte * static_cast<double>(totalSize) * 1.25) + 1024;
}

// Parses the index text, read a chunk at a time, into list: each entry's
// kept texts are copied into the list's text blocks as the line is read, so
// the raw text is never held whole. totalSize (0 when unknown) sizes the
// list once the first lines are seen.
template <typename Read>
ScanEnd parseIndexChunks(Read&& read, std::size_t totalSize, MessageList& list,
                         std::size_t& nulOffset) {
    nulOffset = std::string::npos;
    auto& entries = list.entries();
    entries.clear();
    TextBlocks& texts = list.textBlocks();
    std::size_t bytesSeen = 0;
    bool sized = totalSize == 0;
    const ScanEnd end = scanChunks(
        read,
        [&](const LineView& line) {
            std::string_view f[9];
            splitFields(line, f, 9);
            const std::string_view id = f[0];
            const std::string_view sender = stripSmtpPrefix(f[2]);
            const std::string_view subject = f[7];
            MessageEntry entry;
            entry.loadOrder = static_cast<int32_t>(entries.size());
            entry.dateTime = parseIndexTime(f[1]);
            entry.folder = folderFromName(f[8]);
            entry.setTexts(texts.keep(id, sender, subject), id.size(), sender.size(),
                           subject.size());
            if (!sized) {
                bytesSeen += static_cast<std::size_t>(line.end - line.begin) + 2;
                if (bytesSeen >= (std::size_t{64} << 10)) {
                    entries.reserve(estimatedLines(entries.size() + 1, bytesSeen, totalSize));
                    sized = true;
                }
            }
            entries.push_back(entry);
        },
        nulOffset);
    return end;
}

// Parses the recipient text, read a chunk at a time, and attaches each
// recipient that names an entry (FirstEntryIndex) to it, in recipient-file
// order. Recipient lines mostly follow the index, so each entry's recipients
// are placed straight into one run; the few that come back to an earlier
// entry are set aside and merged in at the end.
template <typename Read>
ScanEnd parseRecipientChunks(Read&& read, std::size_t totalSize, MessageList& list,
                             std::size_t& nulOffset) {
    nulOffset = std::string::npos;
    auto& entries = list.entries();
    auto& recipients = list.recipientStorage();
    recipients.clear();
    for (auto& entry : entries) {
        entry.firstRecipient = 0;
        entry.recipientCount = 0;
    }
    if (list.empty())
        return ScanEnd::Done;
    struct Late {
        uint32_t owner;
        RecipientEntry recipient;
    };
    std::vector<Late> late;
    ScanEnd end = ScanEnd::Done;
    {
        FirstEntryIndex index(entries);
        TextBlocks& texts = list.textBlocks();
        int64_t lastOwner = -1;
        std::size_t bytesSeen = 0;
        bool sized = totalSize == 0;
        end = scanChunks(
            read,
            [&](const LineView& line) {
                if (!sized) {
                    bytesSeen += static_cast<std::size_t>(line.end - line.begin) + 2;
                    if (bytesSeen >= (std::size_t{64} << 10)) {
                        recipients.reserve(estimatedLines(recipients.size() + late.size() + 1,
                                                          bytesSeen, totalSize));
                        sized = true;
                    }
                }
                std::string_view f[3];
                splitFields(line, f, 3);
                const int64_t owner = index.find(f[0]);
                if (owner < 0)
                    return; // names no message: dropped
                const std::string_view address = stripSmtpPrefix(f[2]);
                RecipientEntry recipient;
                if (!address.empty()) {
                    char* at = texts.allocate(address.size() + 1);
                    at[0] = static_cast<char>(address.size()); // at most 99
                    std::memcpy(at + 1, address.data(), address.size());
                    recipient.text = at;
                }
                if (owner < lastOwner) {
                    late.push_back({static_cast<uint32_t>(owner), recipient});
                    return;
                }
                MessageEntry& entry = entries[static_cast<std::size_t>(owner)];
                if (owner != lastOwner)
                    entry.firstRecipient = static_cast<uint32_t>(recipients.size());
                ++entry.recipientCount;
                recipients.push_back(recipient);
                lastOwner = owner;
            },
            nulOffset);
    }
    if (!late.empty()) {
        // Each late recipient follows its entry's run (it came after the run ended).
        std::vector<uint32_t> lateCounts(entries.size(), 0);
        for (const Late& l : late)
            ++lateCounts[l.owner];
        std::vector<RecipientEntry> placed(recipients.size() + late.size());
        std::vector<uint32_t> next(entries.size());
        uint32_t at = 0;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            MessageEntry& entry = entries[i];
            std::copy_n(recipients.begin() + entry.firstRecipient, entry.recipientCount,
                        placed.begin() + at);
            entry.firstRecipient = at;
            at += static_cast<uint32_t>(entry.recipientCount);
            next[i] = at;
            at += lateCounts[i];
            entry.recipientCount += static_cast<int32_t>(lateCounts[i]);
        }
        for (const Late& l : late)
            placed[next[l.owner]++] = l.recipient;
        recipients = std::move(placed);
    }
    return end;
}

// Why a NUL byte ended a text early, for the activity log.
std::string nulNote(std::size_t offset, const char* what, const std::string& path) {
    return "A NUL byte at offset " + std::to_string(offset) + " ends " + what + " " + path +
           "; the rest of the file is not read.";
}

// A store file open for reading a chunk at a time, or why it is not.
struct StoreFile {
    RegularFileReader file;
    FileReadStatus status = FileReadStatus::NotFound;
    std::string reason;
    std::uint64_t offset = 0;
    std::size_t size() const { return static_cast<std::size_t>(file.size()); }
    // The next bytes up to the size the file had when it was opened (a file
    // that shrinks while it is read gives what was there).
    std::int64_t operator()(char* out, std::size_t room) {
        const std::uint64_t left = file.size() - std::min(offset, file.size());
        if (left == 0)
            return 0;
        const std::int64_t n = file.readSomeAt(
            offset, out, static_cast<std::size_t>(std::min<std::uint64_t>(left, room)));
        if (n > 0)
            offset += static_cast<std::uint64_t>(n);
        return n;
    }
};

// Opens path as a store file of at most maxSize bytes, with the reasons a
// user reads when it cannot be.
void openStoreFile(const std::string& path, std::size_t maxSize, StoreFile& store) {
    store.offset = 0;
    if (store.file.open(path)) {
        if (store.file.size() > maxSize) {
            store.status = FileReadStatus::TooLarge;
            store.reason = path + " is too large to load (" + sizeInMegabytes(store.file.size()) +
                           "; at most " + sizeInMegabytes(maxSize) + " can be read).";
            return;
        }
        store.status = FileReadStatus::Ok;
        store.reason.clear();
        return;
    }
    switch (store.file.error()) {
    case FileReadError::NotFound:
        store.status = FileReadStatus::NotFound;
        store.reason = path + " does not exist.";
        return;
    case FileReadError::NotRegular:
        // Only regular files: a FIFO or device under that name would block or never end.
        store.status = FileReadStatus::Unreadable;
        store.reason =
            path + " is " + fileKindWords(store.file.kind()) + ", not a file that can be read.";
        return;
    default:
        store.status = FileReadStatus::Unreadable;
        store.reason = (store.file.kind() == FileKind::Regular ? "Cannot read " : "Cannot open ") +
                       path + ": " + store.file.reason() + ".";
        return;
    }
}

// Reads a store file from the first of its two paths that can be read,
// parsing it as it is read with parse(file) (which returns how the scan
// ended). path receives the path read; tried the paths looked at. Returns Ok,
// or the first failure other than a missing file (NotFound when both are
// missing) with its reason.
template <typename Parse>
FileReadStatus readStoreFile(const std::string& installFolder, const std::string& callSign,
                             const std::string& name, std::string& path, std::string& reason,
                             std::vector<std::string>* tried, Parse&& parse) {
    FileReadStatus failure = FileReadStatus::NotFound;
    reason.clear();
    for (const bool withCallSign : {true, false}) {
        // Without a call sign both paths name the same file.
        if (withCallSign && callSign.empty())
            continue;
        path = storePath(installFolder, callSign, name, withCallSign);
        if (tried != nullptr)
            tried->push_back(path);
        StoreFile file;
        openStoreFile(path, kMaxStoreFileSize, file);
        if (file.status == FileReadStatus::Ok) {
            if (parse(file) != ScanEnd::ReadError)
                return FileReadStatus::Ok;
            file.status = FileReadStatus::Unreadable;
            file.reason = "Cannot read " + path + ": " + file.file.reason() + ".";
        }
        if (reason.empty() ||
            (failure == FileReadStatus::NotFound && file.status != FileReadStatus::NotFound)) {
            failure = file.status;
            reason = std::move(file.reason);
        }
    }
    path.clear();
    return failure;
}

} // namespace

FileText readWholeFile(const std::string& path, std::size_t maxSize) {
    RawText raw = readRaw(path, maxSize);
    FileText text;
    text.status = raw.status;
    text.reason = std::move(raw.reason);
    if (raw.data) {
        text.size = raw.size;
        text.data = std::shared_ptr<char>(raw.data.release(), [](char* p) { std::free(p); });
    }
    return text;
}

std::string storePath(const std::string& installFolder, const std::string& callSign,
                      const std::string& name, bool withCallSign) {
    std::string path = installFolder;
    if (path.empty() || !isPathSeparator(path.back()))
        path += kPathSeparator;
    if (withCallSign) {
        path += callSign;
        path += kPathSeparator;
    }
    path += "Data";
    path += kPathSeparator;
    path += name;
    return path;
}

// Running out of memory on a huge store reads as an unreadable store (an
// empty list), never as a crash.

void readMessageIndex(const FileText& text, MessageList& list) {
    list = MessageList();
    try {
        std::size_t nul = 0;
        parseIndexChunks(MemoryChunks{text.view()}, text.size, list, nul);
    } catch (const std::bad_alloc&) {
        list = MessageList();
    }
}

void attachRecipients(const FileText& text, MessageList& list) {
    try {
        std::size_t nul = 0;
        parseRecipientChunks(MemoryChunks{text.view()}, text.size, list, nul);
    } catch (const std::bad_alloc&) {
        list.recipientStorage().clear();
        for (auto& entry : list.entries()) {
            entry.recipientCount = 0;
            entry.firstRecipient = 0;
        }
    }
}

MessageList parseMessageStore(std::string_view indexText, std::string_view recipientText) {
    try {
        MessageList list;
        std::size_t nul = 0;
        parseIndexChunks(MemoryChunks{indexText}, indexText.size(), list, nul);
        parseRecipientChunks(MemoryChunks{recipientText}, recipientText.size(), list, nul);
        return list;
    } catch (const std::bad_alloc&) {
        return {};
    }
}

RmsStoreRead readRmsExpressStore(const std::string& installFolder, const std::string& callSign) {
    RmsStoreRead read;
    std::size_t indexNul = std::string::npos;
    std::size_t recipientNul = std::string::npos;
    std::string indexPath;
    try {
        read.status =
            readStoreFile(installFolder, callSign, "Registry.txt", indexPath, read.reason,
                          &read.indexPathsTried, [&](StoreFile& file) {
                              return parseIndexChunks(file, file.size(), read.list, indexNul);
                          });
        if (read.status != FileReadStatus::Ok) {
            read.list = MessageList();
            return read;
        }
        read.indexPath = indexPath;
        if (indexNul != std::string::npos)
            read.notes.push_back(nulNote(indexNul, "the message index", read.indexPath));
        if (read.list.empty())
            return read;
        std::string recipientFailure;
        const FileReadStatus recipients = readStoreFile(
            installFolder, callSign, "Destinations.txt", read.recipientPath, recipientFailure,
            nullptr, [&](StoreFile& file) {
                const ScanEnd end =
                    parseRecipientChunks(file, file.size(), read.list, recipientNul);
                if (end == ScanEnd::ReadError) { // listed without recipients, as if unread
                    read.list.recipientStorage().clear();
                    for (auto& entry : read.list.entries()) {
                        entry.recipientCount = 0;
                        entry.firstRecipient = 0;
                    }
                    recipientNul = std::string::npos;
                }
                return end;
            });
        if (recipientNul != std::string::npos)
            read.notes.push_back(nulNote(recipientNul, "the recipient file", read.recipientPath));
        if (recipients != FileReadStatus::Ok && recipients != FileReadStatus::NotFound) {
            read.shortfall = recipientFailure + " The messages are listed without recipients.";
            read.notes.push_back(read.shortfall);
        }
    } catch (const std::bad_alloc&) {
        // Running out of memory on a huge store reads as a store too large to load.
        read.list = MessageList();
        read.notes.clear();
        read.status = FileReadStatus::TooLarge;
        read.reason = "Not enough memory to load " + indexPath + ".";
    }
    return read;
}

MessageList loadMessageStore(const std::string& installFolder, const std::string& callSign) {
    return readRmsExpressStore(installFolder, callSign).list;
}

} // namespace corvane
