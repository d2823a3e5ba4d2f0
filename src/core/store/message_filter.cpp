#include "store/message_filter.h"

#include "datetime/date_format.h"
#include "datetime/date_serial.h"

namespace corvane {

MessageFilter MessageFilter::fromSettings(const ProgramSettings& settings) {
    MessageFilter filter;
    filter.folderMask = settings.folderMask;
    filter.noStartLimit = settings.noStartLimit;
    filter.startLimit = settings.startLimit;
    filter.noEndLimit = settings.noEndLimit;
    filter.endLimit = settings.endLimit;
    filter.timeMode = settings.timeMode;
    return filter;
}

bool passesDateLimits(const MessageEntry& entry, const MessageFilter& filter) {
    if (filter.noStartLimit && filter.noEndLimit)
        return true;
    // The limits are wall-clock values of the zone the times are shown in.
    const DateSerial shown = toDisplayTime(entry.dateTime, filter.timeMode);
    if (!filter.noStartLimit && shown < filter.startLimit)
        return false;
    if (!filter.noEndLimit && shown > filter.endLimit)
        return false;
    return true;
}

bool passesFilter(const MessageEntry& entry, const MessageFilter& filter) {
    return (entry.folder & filter.folderMask) != 0 && passesDateLimits(entry, filter);
}

std::vector<uint32_t> filterMessageList(const MessageList& list, const MessageFilter& filter) {
    std::vector<uint32_t> rows;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (passesFilter(list[i], filter))
            rows.push_back(static_cast<uint32_t>(i));
    return rows;
}

std::string_view folderWord(uint32_t folder) {
    switch (folder) {
    case Inbox: return "Inbox";
    case ReadItems: return "Read";
    case Outbox: return "Outbox";
    case SentItems: return "Sent";
    case SavedItems: return "Saved";
    case Drafts: return "Drafts";
    case DeletedItems: return "Deleted";
    default: return "Other";
    }
}

std::string joinRecipients(const MessageList& list, const MessageEntry& entry) {
    const auto recipients = list.recipients(entry);
    std::size_t size = 0;
    for (const auto& recipient : recipients)
        size += recipient.address.size() + 1;
    std::string text;
    text.reserve(size);
    bool first = true;
    for (const auto& recipient : recipients) {
        if (!first)
            text += ';';
        text += recipient.address;
        first = false;
    }
    return text;
}

RowTexts rowTexts(const MessageList& list, const MessageEntry& entry, int32_t timeMode) {
    RowTexts row;
    row.folder = folderWord(entry.folder);
    row.time = formatEntryTime(entry.dateTime, timeMode);
    row.sender = entry.sender;
    row.recipients = joinRecipients(list, entry);
    row.subject = entry.subject;
    return row;
}

} // namespace corvane
