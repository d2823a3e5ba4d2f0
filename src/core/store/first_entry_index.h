#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/store/message_entry.h"

namespace corvane {

// Identifier -> the entry that comes first in file order with it: an open
// addressing table of entry positions over the entries' own identifiers.
class FirstEntryIndex {
  public:
    explicit FirstEntryIndex(const std::vector<MessageEntry>& entries);

    // The entry's index, or -1. Recipient lines mostly follow the index
    // lines, so the entry after the last one found is tried before the table.
    int64_t find(std::string_view id);

  private:
    void insert(uint32_t index, uint64_t h);

    const std::vector<MessageEntry>& entries_;
    std::vector<uint8_t> isFirst_; // no earlier entry has the same identifier
    std::vector<uint32_t> slots_;  // entry index + 1; 0 for an empty slot
    std::size_t mask_ = 0;
    std::size_t last_ = 0;
};

} // namespace corvane
