/*
 * Fills a hash table of entry positions once, in the constructor, and answers lookups by comparing
 * identifiers in the entries themselves. Insertion and lookup share one hash and one probe order,
 * stepping forward a slot at a time, so a change to either must be made in both. No identifier is
 * copied, so the entries vector has to outlive the index and keep its order. A lookup also stores
 * its hit for the next one, so calls on one object must not overlap.
 */
#include "core/store/first_entry_index.h"

#include <algorithm>
#include <cstring>

namespace corvane {
namespace {

// The length goes into the seed because the tail is padded with zero bytes: without it, a text and
// the same text with a trailing NUL would hash alike.
uint64_t hashBytes(std::string_view text) {
    uint64_t h = 0x9E3779B97F4A7C15ull ^ text.size();
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        uint64_t w;
        std::memcpy(&w, text.data() + i, 8);
        h = (h ^ w) * 0xFF51AFD7ED558CCDull;
        h ^= h >> 32;
    }
    uint64_t tail = 0;
    if (i < text.size()) // an empty view may have no data pointer at all
        std::memcpy(&tail, text.data() + i, text.size() - i);
    h = (h ^ tail) * 0xC4CEB9FE1A85EC53ull;
    h ^= h >> 29;
    return h;
}

} // namespace

FirstEntryIndex::FirstEntryIndex(const std::vector<MessageEntry>& entries)
    : entries_(entries), isFirst_(entries.size(), 1) {
    std::size_t capacity = 16;
    // Ten entries need 15 and keep 16 slots, twelve need 18 and get 32. Some slot always stays
    // empty, which is what ends the probe loops, and a power of two lets the mask stand in for a
    // modulo.
    while (capacity < entries.size() + entries.size() / 2) // at most two thirds full
        capacity *= 2;
    slots_.assign(capacity, 0);
    mask_ = capacity - 1;
    // Hashes are computed a few entries ahead so that the slots they land
    // on are already on their way into the cache.
    constexpr std::size_t kAhead = 8;
    uint64_t ahead[kAhead];
    const std::size_t n = entries.size();
    for (std::size_t i = 0; i < std::min(n, kAhead); ++i) {
        ahead[i] = hashBytes(entries[i].messageId());
        __builtin_prefetch(&slots_[ahead[i] & mask_], 1);
    }
    for (std::size_t i = 0; i < n; ++i) {
        // Take this hash before its place is reused: ahead[0] serves entry 0, then holds the hash
        // of entry 8.
        const uint64_t h = ahead[i % kAhead];
        if (i + kAhead < n) {
            ahead[i % kAhead] = hashBytes(entries[i + kAhead].messageId());
            __builtin_prefetch(&slots_[ahead[i % kAhead] & mask_], 1);
        }
        insert(static_cast<uint32_t>(i), h);
    }
}

int64_t FirstEntryIndex::find(std::string_view id) {
    // The isFirst_ test keeps the shortcut from returning a later duplicate that the table would
    // not return.
    for (std::size_t guess : {last_, last_ + 1})
        if (guess < entries_.size() && isFirst_[guess] && entries_[guess].messageId() == id)
            return static_cast<int64_t>(last_ = guess);
    const uint64_t h = hashBytes(id);
    for (std::size_t pos = h & mask_;; pos = (pos + 1) & mask_) {
        const uint32_t entryPlusOne = slots_[pos];
        if (entryPlusOne == 0)
            return -1;
        if (entries_[entryPlusOne - 1].messageId() == id)
            return static_cast<int64_t>(last_ = entryPlusOne - 1);
    }
}

void FirstEntryIndex::insert(uint32_t index, uint64_t h) {
    const std::string_view id = entries_[index].messageId();
    for (std::size_t pos = h & mask_;; pos = (pos + 1) & mask_) {
        uint32_t& slot = slots_[pos];
        if (slot == 0) {
            slot = index + 1;
            return;
        }
        const uint32_t heldIndex = slot - 1;
        if (entries_[heldIndex].messageId() == id) {
            // The earlier line keeps the identifier, whatever order the list is in.
            if (entries_[index].loadOrder < entries_[heldIndex].loadOrder) {
                // Replacing in place keeps the probe chain intact, since both entries have the
                // same identifier. On equal load orders the held entry stays.
                slot = index + 1;
                isFirst_[heldIndex] = 0;
            } else {
                isFirst_[index] = 0;
            }
            return;
        }
    }
}

} // namespace corvane
