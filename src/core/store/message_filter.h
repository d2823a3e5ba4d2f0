#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "datetime/time_mode.h"
#include "settings/program_settings.h"
#include "store/message_entry.h"

namespace corvane {

// The folder and date-time filter shared by the list and both reports. The
// limits are wall-clock values in the zone the user sees: compared with the
// local time for timeMode 2, with the UTC time otherwise. Both are inclusive.
struct MessageFilter {
    uint32_t folderMask = 15;
    bool noStartLimit = true;
    DateSerial startLimit = 0;
    bool noEndLimit = true;
    DateSerial endLimit = 0;
    int32_t timeMode = storedTimeMode(TimeMode::Local);

    static MessageFilter fromSettings(const ProgramSettings& settings);
};

bool passesDateLimits(const MessageEntry& entry, const MessageFilter& filter);

// The folder bit is in folderMask and passesDateLimits holds.
bool passesFilter(const MessageEntry& entry, const MessageFilter& filter);

// Positions (into list) of the entries that pass, in list order.
std::vector<uint32_t> filterMessageList(const MessageList& list, const MessageFilter& filter);

// "Inbox", "Read", "Outbox", "Sent", "Saved", "Drafts", "Deleted", or "Other".
std::string_view folderWord(uint32_t folder);

// Recipient addresses joined by ";" with no blanks.
std::string joinRecipients(const MessageList& list, const MessageEntry& entry);

// The five column texts of a list row.
struct RowTexts {
    std::string folder;
    std::string time;
    std::string sender;
    std::string recipients;
    std::string subject;
};
RowTexts rowTexts(const MessageList& list, const MessageEntry& entry, int32_t timeMode);

} // namespace corvane
