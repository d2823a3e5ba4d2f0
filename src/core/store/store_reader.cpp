#include "core/store/store_reader.h"

#include "core/store/first_entry_index.h"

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

// Moves a kept text to the write cursor (never past its source) and returns
// the view of it there; empty texts get the empty view.
std::string_view keep(char*& out, std::string_view text) {
    if (text.empty())
        return {};
    std::memmove(out, text.data(), text.size());
    std::string_view kept(out, text.size());
    out += text.size();
    return kept;
}

// Parses the index text in place: the kept texts of each entry are compacted
// toward the front of the buffer and the entries' views point there. Returns
// the number of bytes still in use; nulOffset receives the file offset of a
// NUL byte that ended the text early (npos when none did).
std::size_t parseIndexInPlace(char* base, std::size_t size, MessageList& list,
                              std::size_t& nulOffset) {
    nulOffset = std::string::npos;
    auto& entries = list.entries();
    entries.clear();
    if (base == nullptr)
        return 0;
    char* begin;
    char* end;
    textBounds(base, size, begin, end);
    std::size_t lines = 1;
    for (const char* p = begin;
         (p = static_cast<const char*>(std::memchr(p, '\r', static_cast<std::size_t>(end - p)))) !=
         nullptr;
         ++p)
        ++lines;
    // Room for every line at once (no copying as the list grows), but not for
    // more than a line every four bytes: a text of bare CRs holds no entry.
    entries.reserve(std::min<std::size_t>(lines, static_cast<std::size_t>(end - begin) / 4 + 1));

    char* out = base;
    int32_t order = 0;
    const char* nul = forEachLine(begin, end, [&](const LineView& line) {
        std::string_view f[9];
        splitFields(line, f, 9);
        MessageEntry entry;
        entry.loadOrder = order++;
        entry.dateTime = parseIndexTime(f[1]);
        entry.folder = folderFromName(f[8]);
        // Moves run front to back and each lands no later than its source, so
        // the fields still to be moved are never overwritten.
        entry.messageId = keep(out, f[0]);
        entry.sender = keep(out, stripSmtpPrefix(f[2]));
        entry.subject = keep(out, f[7]);
        entries.push_back(entry);
    });
    if (nul != nullptr)
        nulOffset = static_cast<std::size_t>(nul - base);
    return static_cast<std::size_t>(out - base);
}

// Parses the recipient text in place. Each recipient that names an entry is
// kept as one length byte and its address, compacted toward the front of the
// buffer; owners receives the entry index of each kept recipient, in order.
std::size_t parseRecipientsInPlace(char* base, std::size_t size, MessageList& list,
                                   std::vector<uint32_t>& owners, std::size_t& nulOffset) {
    owners.clear();
    nulOffset = std::string::npos;
    if (base == nullptr || list.empty())
        return 0;
    char* begin;
    char* end;
    textBounds(base, size, begin, end);
    FirstEntryIndex index(list.entries());
    char* out = base;
    const char* nul = forEachLine(begin, end, [&](const LineView& line) {
        std::string_view f[3];
        splitFields(line, f, 3);
        const int64_t owner = index.find(f[0]);
        if (owner < 0)
            return; // names no message: dropped
        const std::string_view address = stripSmtpPrefix(f[2]);
        *out++ = static_cast<char>(address.size()); // at most 99
        if (!address.empty())
            std::memmove(out, address.data(), address.size());
        out += address.size();
        owners.push_back(static_cast<uint32_t>(owner));
    });
    if (nul != nullptr)
        nulOffset = static_cast<std::size_t>(nul - base);
    return static_cast<std::size_t>(out - base);
}

// Lays the kept recipients out contiguously per entry, in recipient-file order.
void placeRecipients(const char* compacted, const std::vector<uint32_t>& owners,
                     MessageList& list) {
    auto& entries = list.entries();
    auto& recipients = list.recipientStorage();
    for (auto& entry : entries)
        entry.recipientCount = 0;
    for (uint32_t owner : owners)
        ++entries[owner].recipientCount;
    uint32_t first = 0;
    for (auto& entry : entries) {
        entry.firstRecipient = first;
        first += static_cast<uint32_t>(entry.recipientCount);
        entry.recipientCount = 0;
    }
    recipients.assign(owners.size(), RecipientEntry{});
    const char* p = compacted;
    for (uint32_t owner : owners) {
        const auto length = static_cast<unsigned char>(*p++);
        MessageEntry& entry = entries[owner];
        recipients[entry.firstRecipient + static_cast<uint32_t>(entry.recipientCount)].address =
            length ? std::string_view(p, length) : std::string_view();
        ++entry.recipientCount;
        p += length;
    }
}

std::string_view rebase(std::string_view view, std::uintptr_t oldBase, char* newBase) {
    if (view.empty())
        return view;
    return {newBase + (reinterpret_cast<std::uintptr_t>(view.data()) - oldBase), view.size()};
}

// Gives back the unused tail of a parsed buffer. When realloc moves the block,
// every view is moved with it.
template <typename Rebase>
char* shrinkBuffer(OwnedBuffer& buffer, std::size_t used, Rebase&& rebaseAll) {
    const auto oldAddress = reinterpret_cast<std::uintptr_t>(buffer.get());
    char* shrunk = static_cast<char*>(std::realloc(buffer.get(), std::max<std::size_t>(used, 1)));
    if (shrunk == nullptr)
        return buffer.get();        // the old block is still valid and still ours
    std::ignore = buffer.release(); // realloc has freed the old block
    buffer.reset(shrunk);
    if (reinterpret_cast<std::uintptr_t>(shrunk) != oldAddress)
        rebaseAll(oldAddress, shrunk);
    return shrunk;
}

std::shared_ptr<const void> share(OwnedBuffer buffer) {
    return std::shared_ptr<const void>(buffer.release(),
                                       [](const void* p) { std::free(const_cast<void*>(p)); });
}

// Why a NUL byte ended a text early, for the activity log.
std::string nulNote(std::size_t offset, const char* what, const std::string& path) {
    return "A NUL byte at offset " + std::to_string(offset) + " ends " + what + " " + path +
           "; the rest of the file is not read.";
}

// The owned-buffer path of a whole load: parse the index in place and give
// back what parsing freed before the recipient text is even read, then match
// and compact the recipients the same way. NUL bytes that end a text early
// are noted in notes (the index's by its offset, the recipients' too).
template <typename ReadRecipients>
MessageList loadFromBuffers(RawText index, ReadRecipients&& readRecipients,
                            std::size_t* indexNul = nullptr, std::size_t* recipientNul = nullptr) {
    MessageList list;
    if (!index.data)
        return list;
    std::size_t nul = std::string::npos;
    const std::size_t indexUsed = parseIndexInPlace(index.data.get(), index.size, list, nul);
    if (indexNul != nullptr)
        *indexNul = nul;
    shrinkBuffer(index.data, indexUsed, [&](std::uintptr_t oldBase, char* newBase) {
        for (auto& entry : list.entries()) {
            entry.messageId = rebase(entry.messageId, oldBase, newBase);
            entry.sender = rebase(entry.sender, oldBase, newBase);
            entry.subject = rebase(entry.subject, oldBase, newBase);
        }
    });
    list.keepStorage(share(std::move(index.data)));
    if (list.empty())
        return list;

    RawText recipients = readRecipients();
    std::vector<uint32_t> owners;
    if (recipients.data) {
        const std::size_t used =
            parseRecipientsInPlace(recipients.data.get(), recipients.size, list, owners, nul);
        if (recipientNul != nullptr)
            *recipientNul = nul;
        // Nothing refers into the recipient text yet, so a moved block needs no rebase.
        shrinkBuffer(recipients.data, used, [](std::uintptr_t, char*) {});
    }
    placeRecipients(recipients.data ? recipients.data.get() : nullptr, owners, list);
    if (!owners.empty())
        list.keepStorage(share(std::move(recipients.data)));
    return list;
}

RawText copyText(std::string_view text) {
    RawText raw;
    raw.data.reset(static_cast<char*>(std::malloc(text.size() + 1)));
    if (!raw.data)
        return raw;
    if (!text.empty())
        std::memcpy(raw.data.get(), text.data(), text.size());
    raw.data.get()[text.size()] = '\0';
    raw.size = text.size();
    return raw;
}

// A file of the store from the first of its two paths that can be read. path
// receives the path read; tried the paths looked at. When neither can be
// read, the result carries the first failure other than a missing file (or
// the missing file when both are missing).
RawText readStoreFile(const std::string& installFolder, const std::string& callSign,
                      const std::string& name, std::string& path, std::vector<std::string>* tried) {
    RawText failure;
    for (const bool withCallSign : {true, false}) {
        path = storePath(installFolder, callSign, name, withCallSign);
        if (tried != nullptr)
            tried->push_back(path);
        RawText text = readRaw(path, kMaxStoreFileSize);
        if (text.data)
            return text;
        if (failure.reason.empty() ||
            (failure.status == FileReadStatus::NotFound && text.status != FileReadStatus::NotFound))
            failure = std::move(text);
    }
    path.clear();
    return failure;
}

} // namespace

std::string_view stripSmtpPrefix(std::string_view text) {
    if (text.size() >= 5 && equalsIgnoringAsciiCase(text.substr(0, 5), "smtp:"))
        return text.substr(5);
    return text;
}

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

FolderFlag folderFromName(std::string_view name) {
    if (name.size() < 5 || name.size() > 13)
        return FolderFlag::Other;
    for (const FolderInfo& info : kFolders)
        if (!info.indexName.empty() && equalsIgnoringAsciiCase(name, info.indexName))
            return info.flag;
    return FolderFlag::Other;
}

std::string storePath(const std::string& installFolder, const std::string& callSign,
                      const std::string& name, bool withCallSign) {
    std::string path = installFolder;
    if (path.empty() || path.back() != '/')
        path += '/';
    if (withCallSign) {
        path += callSign;
        path += '/';
    }
    path += "Data/";
    path += name;
    return path;
}

// Running out of memory on a huge store reads as an unreadable store (an
// empty list), never as a crash.

void readMessageIndex(const FileText& text, MessageList& list) {
    list = MessageList();
    try {
        std::size_t nul = 0;
        parseIndexInPlace(text.data.get(), text.size, list, nul);
        if (!list.empty())
            list.keepStorage(text.data);
    } catch (const std::bad_alloc&) {
        list = MessageList();
    }
}

void attachRecipients(const FileText& text, MessageList& list) {
    try {
        std::vector<uint32_t> owners;
        std::size_t nul = 0;
        parseRecipientsInPlace(text.data.get(), text.size, list, owners, nul);
        placeRecipients(text.data.get(), owners, list);
        if (!owners.empty())
            list.keepStorage(text.data);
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
        return loadFromBuffers(copyText(indexText), [&] { return copyText(recipientText); });
    } catch (const std::bad_alloc&) {
        return {};
    }
}

RmsStoreRead readRmsExpressStore(const std::string& installFolder, const std::string& callSign) {
    RmsStoreRead read;
    std::string indexPath;
    RawText index =
        readStoreFile(installFolder, callSign, "Registry.txt", indexPath, &read.indexPathsTried);
    read.status = index.status;
    if (!index.data) {
        read.reason = std::move(index.reason);
        return read;
    }
    read.indexPath = indexPath;
    std::size_t indexNul = std::string::npos;
    std::size_t recipientNul = std::string::npos;
    try {
        std::string recipientFailure;
        read.list = loadFromBuffers(
            std::move(index),
            [&] {
                RawText text = readStoreFile(installFolder, callSign, "Destinations.txt",
                                             read.recipientPath, nullptr);
                if (!text.data && text.status != FileReadStatus::NotFound)
                    recipientFailure = text.reason;
                return text;
            },
            &indexNul, &recipientNul);
        if (indexNul != std::string::npos)
            read.notes.push_back(nulNote(indexNul, "the message index", read.indexPath));
        if (recipientNul != std::string::npos)
            read.notes.push_back(nulNote(recipientNul, "the recipient file", read.recipientPath));
        if (!recipientFailure.empty()) {
            read.shortfall = recipientFailure + " The messages are listed without recipients.";
            read.notes.push_back(read.shortfall);
        }
    } catch (const std::bad_alloc&) {
        // Running out of memory on a huge store reads as a store too large to load.
        read.list = MessageList();
        read.status = FileReadStatus::TooLarge;
        read.reason = "Not enough memory to load " + indexPath + ".";
    }
    return read;
}

MessageList loadMessageStore(const std::string& installFolder, const std::string& callSign) {
    return readRmsExpressStore(installFolder, callSign).list;
}

} // namespace corvane
