#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/datetime/time_mode.h"
#include "core/settings/program_settings.h"
#include "core/store/message_entry.h"

namespace corvane {

// A text typed into the list's search field, prepared for matching: the rows
// whose any column, as shown, contains it (letter case ignored) pass.
// Surrounding blanks are dropped; an empty text matches every row.
class SearchText {
  public:
    SearchText() = default;
    explicit SearchText(std::string_view utf8);

    bool empty() const { return needle_.empty(); }
    // As typed (UTF-8, blanks trimmed).
    const std::string& text() const { return text_; }

    // Whether one of the five column texts of entry contains the text.
    bool matches(const MessageList& list, const MessageEntry& entry, int32_t timeMode) const;

  private:
    std::string text_;
    std::u32string needle_;   // folded code points
    std::string asciiNeedle_; // folded bytes when the needle is all ASCII
    bool ascii_ = true;
    bool mayMatchTime_ = true;     // only digits, '-', ':', ' ' and 'z'
    bool spansRecipients_ = false; // holds ';', the separator of the To column
};

// The folder and date-time filter shared by the list and both reports, and
// the list's search text. The limits are wall-clock values in the zone the
// user sees: compared with the local time for timeMode 2, with the UTC time
// otherwise. Both are inclusive.
struct MessageFilter {
    uint32_t folderMask = kDefaultFolderMask;
    bool noStartLimit = true;
    DateSerial startLimit = 0;
    bool noEndLimit = true;
    DateSerial endLimit = 0;
    int32_t timeMode = storedTimeMode(TimeMode::Local);
    bool omitService = false; // leave out entries marked kServiceMessage
    bool journal = true;      // show the journal's entries (kJournalEntry)
    SearchText search;        // empty unless the user searches the list

    static MessageFilter fromSettings(const ProgramSettings& settings);
};

bool passesDateLimits(const MessageEntry& entry, const MessageFilter& filter);

// The folder bit is in folderMask (for a journal entry: journal is set), passesDateLimits holds and
// the entry is no service message left out (the search text is not looked at: it needs the list for
// the recipients).
bool passesFilter(const MessageEntry& entry, const MessageFilter& filter);

// The folder, date-time and search tests together, as the list applies them.
bool passesFilter(const MessageList& list, const MessageEntry& entry, const MessageFilter& filter);

// How many entries the folder and date tests keep that are left out as
// service messages (0 unless filter.omitService).
std::size_t countServiceLeftOut(const MessageList& list, const MessageFilter& filter);

// "1 service message left out", "1,234 service messages left out".
std::string serviceLeftOutText(std::size_t count);

// Unicode code points of a store text, decoded as the list shows it (UTF-8
// when valid, otherwise Windows-1252), with letters folded to one case.
std::u32string foldedStoreText(std::string_view bytes);

// Positions (into list) of the entries that pass all three tests, in list order.
std::vector<uint32_t> filterMessageList(const MessageList& list, const MessageFilter& filter);

// "Inbox", "Read", "Outbox", "Sent", "Saved", "Drafts", "Deleted", or "Other".
std::string_view folderWord(FolderFlag folder);

// folderWord of the entry's folder; "Journal" for an entry of the journal.
std::string_view entryFolderWord(const MessageEntry& entry);

// The folder mask of a comma-separated list of folder words ("inbox,sent"),
// as folderWord spells them, letter case ignored; nullopt when a word is none
// of them or the list is empty.
std::optional<uint32_t> folderMaskFromWords(std::string_view words);

// The folder words, joined by ", " ("inbox, read, ..."), for a message.
std::string folderWordChoices();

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
