/*
 * Packs journal entries into one string of bytes and reads such a string back as views. The writer
 * appends entries and brings the count in the header up to date after each, so the string is
 * complete whenever it is taken. The reader checks the ids, methods and lengths it meets against
 * the chunk number and the size of the string. Its views point into the packed bytes, which must
 * outlive them.
 */
#include "core/journal/journal_chunks.h"

#include <bit>
#include <cstring>

namespace corvane {

namespace {

// A chunk: "CVJ1", the number of entries, then each entry: its id, its time
// (the bits of the double), its method, the lengths of its five texts and
// the texts. Numbers are little-endian whatever the machine.
constexpr std::string_view kMagic = "CVJ1";
// 37 bytes: the id at 0, the time at 8, the method at 16 and the text lengths at 17, 21, 25, 29
// and 33. The reader uses these offsets as plain numbers, so both change together.
constexpr std::size_t kEntryHead = 8 + 8 + 1 + 5 * 4;

void putNumber(std::string& out, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>(value >> (8 * i) & 0xFF));
}

uint64_t numberAt(const char* at, int bytes) {
    uint64_t value = 0;
    // Through unsigned char, since a byte above 0x7F in a signed char would otherwise spread ones
    // over the higher bytes.
    for (int i = 0; i < bytes; ++i)
        value |= static_cast<uint64_t>(static_cast<unsigned char>(at[i])) << (8 * i);
    return value;
}

} // namespace

JournalChunkWriter::JournalChunkWriter() {
    packed_.assign(kMagic).append(4, '\0');
}

// Nothing is checked here: the caller adds ids of one chunk in rising order, or unpackJournalChunk
// refuses the whole.
void JournalChunkWriter::add(const Journal::EntryView& entry) {
    putNumber(packed_, static_cast<uint64_t>(entry.id), 8);
    putNumber(packed_, std::bit_cast<uint64_t>(entry.time), 8);
    putNumber(packed_, static_cast<uint64_t>(entry.method), 1);
    const std::string_view texts[] = {entry.from, entry.to, entry.subject, entry.stationNumber,
                                      entry.note};
    for (const std::string_view text : texts)
        putNumber(packed_, text.size(), 4);
    for (const std::string_view text : texts)
        packed_.append(text);
    ++count_;
    for (int i = 0; i < 4; ++i)
        packed_[kMagic.size() + static_cast<std::size_t>(i)] =
            static_cast<char>(count_ >> (8 * i) & 0xFF);
}

bool unpackJournalChunk(std::string_view packed, int64_t chunk,
                        std::vector<Journal::EntryView>& entries) {
    entries.clear();
    if (packed.size() < kMagic.size() + 4 || packed.substr(0, kMagic.size()) != kMagic)
        return false;
    const uint64_t count = numberAt(packed.data() + kMagic.size(), 4);
    if (count > (int64_t{1} << kJournalChunkBits))
        return false;
    std::size_t at = kMagic.size() + 4;
    int64_t lastId = 0;
    for (uint64_t n = 0; n < count; ++n) {
        // at never passes the end of packed, so the subtraction cannot wrap.
        if (packed.size() - at < kEntryHead)
            break;
        const char* head = packed.data() + at;
        const auto id = static_cast<int64_t>(numberAt(head, 8));
        const auto method = static_cast<uint8_t>(head[16]);
        // Chunk 2, for one, takes ids 2048 to 3071. The first id has none before it to be compared
        // with.
        if (journalChunkOf(id) != chunk || (n > 0 && id <= lastId) ||
            method > static_cast<uint8_t>(JournalMethod::Other))
            break;
        lastId = id;
        at += kEntryHead;
        std::string_view texts[5];
        bool whole = true;
        for (int i = 0; i < 5 && whole; ++i) {
            const uint64_t length = numberAt(head + 17 + 4 * i, 4);
            // Compared with what is left rather than by adding to at, so a huge length cannot
            // overflow.
            whole = length <= packed.size() - at;
            if (whole) {
                texts[i] = packed.substr(at, length);
                at += length;
            }
        }
        if (!whole)
            break;
        entries.push_back({id, std::bit_cast<double>(numberAt(head + 8, 8)),
                           static_cast<JournalMethod>(method), texts[0], texts[1], texts[2],
                           texts[3], texts[4]});
    }
    // A break above leaves fewer entries than count; the second test catches bytes left over after
    // the last entry.
    if (entries.size() != count || at != packed.size()) {
        entries.clear();
        return false;
    }
    return true;
}

} // namespace corvane
