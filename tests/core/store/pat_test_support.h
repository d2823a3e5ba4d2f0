/*
 * Turns dates and list entries into plain text, so that tests can compare a whole message as one
 * string.
 */
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "core/datetime/date_serial.h"
#include "core/store/message_entry.h"
#include "core/store/message_filter.h"

namespace corvane::test {

// "YYYY-MM-DD HH:MM" of a UTC serial, "zero" for the zero date.
inline std::string utcText(DateSerial serial) {
    if (serial <= 0)
        return "zero";
    int32_t year, month, day;
    splitDate(serial, year, month, day);
    // The whole seconds since midnight: 47040 gives 47040 / 3600 = 13 and 47040 / 60 % 60 = 4, so
    // 13:04.
    const auto seconds = static_cast<long>(std::fmod(serial, 86400.0));
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02ld:%02ld", year, month, day, seconds / 3600,
                  seconds / 60 % 60);
    // Minutes are the finest unit printed, so stray seconds are marked rather than lost.
    if (seconds % 60 != 0)
        return std::string(text) + " (seconds!)";
    return text;
}

// One entry as "folder|time|sender|recipients|subject|id".
inline std::string entryText(const MessageList& list, const MessageEntry& entry) {
    return std::string(folderWord(entry.folder)) + "|" + utcText(entry.dateTime) + "|" +
           std::string(entry.sender()) + "|" + joinRecipients(list, entry) + "|" +
           std::string(entry.subject()) + "|" + std::string(entry.messageId());
}

} // namespace corvane::test
