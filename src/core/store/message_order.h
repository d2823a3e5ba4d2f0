#pragma once

#include <cstdint>

#include "core/store/message_entry.h"

namespace corvane {

inline constexpr int32_t SortByDateTime = 1;
inline constexpr int32_t SortBySubject = 8;

// Negative when a comes before b; never 0 for two different entries (ties go
// by loadOrder, ascending, also when bit 31 reverses the field comparison).
int32_t compareEntries(const MessageEntry& a, const MessageEntry& b, int32_t key);

// Puts the list into the order of key.
void sortMessageList(MessageList& list, int32_t key);

} // namespace corvane
