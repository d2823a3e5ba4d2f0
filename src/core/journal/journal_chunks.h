#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/journal/journal.h"

namespace corvane {

// The live entries of the journal are also kept packed, a chunk of ids at a
// time, so that a whole journal is read with a few large reads rather than a
// row at a time. The entries table stays what is true: a change to any entry
// drops its chunk (by a trigger, whoever makes the change), a chunk is
// written again by Corvane in the same transaction, and a chunk that is
// missing or does not read back whole is read from the entries themselves.
inline constexpr int kJournalChunkBits = 10; // 1,024 ids a chunk

inline int64_t journalChunkOf(int64_t id) {
    return id >> kJournalChunkBits; // toward minus infinity, as SQLite's >>
}

// The first and the last id of a chunk.
inline int64_t journalChunkFirst(int64_t chunk) {
    return chunk * (int64_t{1} << kJournalChunkBits);
}
inline int64_t journalChunkLast(int64_t chunk) {
    return journalChunkFirst(chunk) + ((int64_t{1} << kJournalChunkBits) - 1);
}

// The packed form of a chunk's live entries, in id order.
class JournalChunkWriter {
  public:
    JournalChunkWriter();
    void add(const Journal::EntryView& entry);
    const std::string& packed() const { return packed_; }
    uint32_t count() const { return count_; }

  private:
    std::string packed_;
    uint32_t count_ = 0;
};

// The entries of one packed chunk as views into packed, or false (and
// nothing in entries) when it is not a whole chunk of the ids it is kept
// under: short, too long, an id outside the chunk or out of order.
bool unpackJournalChunk(std::string_view packed, int64_t chunk,
                        std::vector<Journal::EntryView>& entries);

} // namespace corvane
