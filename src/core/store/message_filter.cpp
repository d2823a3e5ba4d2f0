/*
 * Decides which entries of a message list are shown and builds the texts of their rows. An entry
 * has to pass the folder or journal choice, the date limits and the service message choice before
 * the costlier text search runs. The search folds its needle once, when it is constructed, and
 * folds each text as it is compared: byte by byte for an ASCII needle, as decoded code points
 * otherwise. Folder words, times and joined recipients come from the same functions for searching
 * and for display, so a change to one affects both.
 */
#include "core/store/message_filter.h"

#include <algorithm>

#include "core/datetime/date_format.h"
#include "core/datetime/date_serial.h"
#include "core/text/ascii.h"
#include "core/text/store_text.h"
#include "core/text/utf8.h"

namespace corvane {

namespace {

// One letter case for the letters of the Latin, Greek and Cyrillic alphabets
// the store's code pages carry; every other character is its own fold.
char32_t foldCase(char32_t c) {
    if (c < 0x80)
        return (c >= 'A' && c <= 'Z') ? c + 32 : c;
    // 0xD7 is the multiplication sign, which sits among the capitals but has no letter case.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
        return c + 32;
    // Capitals and small letters alternate here. The capital is mostly the even one (0x160 becomes
    // 0x161), but in the two oddUpper ranges it is the odd one (0x17D becomes 0x17E). 0x178 has
    // its small letter outside the block.
    if (c >= 0x100 && c <= 0x17F) {
        if (c == 0x178)
            return 0xFF;
        const bool oddUpper = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        // These have no partner beside them; without this test 0x130 would become 0x131 and 0x138
        // would become 0x139.
        if (c == 0x130 || c == 0x131 || c == 0x138 || c == 0x149 || c == 0x17F)
            return c;
        return oddUpper ? ((c & 1) ? c + 1 : c) : ((c & 1) ? c : c + 1);
    }
    // 0x3A2 is an unassigned gap in the Greek capitals.
    if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2)
        return c + 32;
    if (c >= 0x410 && c <= 0x42F)
        return c + 32;
    // These Cyrillic capitals lie 80 below their small letters, not 32: 0x401 becomes 0x451.
    if (c >= 0x400 && c <= 0x40F)
        return c + 80;
    return c;
}

char foldAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
}

// The code points of valid UTF-8.
std::u32string codePoints(std::string_view utf8) {
    std::u32string out;
    // A code point takes at least one byte, so the byte count is enough room.
    out.reserve(utf8.size());
    for (std::size_t at = 0, length = 0; at < utf8.size(); at += length)
        out.push_back(decodeUtf8(utf8, at, length));
    return out;
}

// Case-insensitive (ASCII letters) search of an already folded needle.
bool containsAscii(std::string_view haystack, std::string_view needle) {
    // This also keeps the subtraction below from wrapping. The needle must not be empty, because
    // its first byte is read unconditionally; SearchText::matches returns before calling with an
    // empty one.
    if (needle.size() > haystack.size())
        return false;
    const std::size_t last = haystack.size() - needle.size();
    for (std::size_t i = 0; i <= last; ++i) {
        if (foldAscii(haystack[i]) != needle[0])
            continue;
        std::size_t k = 1;
        while (k < needle.size() && foldAscii(haystack[i + k]) == needle[k])
            ++k;
        if (k == needle.size())
            return true;
    }
    return false;
}

// A needle with a letter outside ASCII: an ASCII text cannot hold it (no such
// letter folds to ASCII), so only the others are decoded.
bool containsFolded(std::string_view haystack, const std::u32string& needle) {
    if (isAscii(haystack))
        return false;
    return foldedStoreText(haystack).find(needle) != std::u32string::npos;
}

std::string_view trimBlanks(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

} // namespace

// Needle and searched text both go through this function, so they are compared after the same
// decoding and folding.
std::u32string foldedStoreText(std::string_view bytes) {
    std::u32string out = codePoints(decodeStoreText(bytes));
    for (char32_t& c : out)
        c = foldCase(c);
    return out;
}

SearchText::SearchText(std::string_view utf8) : text_(trimBlanks(utf8)) {
    needle_ = foldedStoreText(text_);
    ascii_ = isAscii(text_);
    // Every code point is below 0x80 here, so narrowing to char loses nothing. For other needles
    // asciiNeedle_ is not filled, and matches must not use it without a check.
    if (ascii_)
        asciiNeedle_.assign(needle_.begin(), needle_.end());
    // A needle with any other character skips the formatting of the time for each entry. It is
    // folded already, so a typed 'Z' arrives as 'z'.
    mayMatchTime_ = std::all_of(needle_.begin(), needle_.end(), [](char32_t c) {
        return (c >= '0' && c <= '9') || c == '-' || c == ':' || c == ' ' || c == 'z';
    });
    // The semicolon is what joinRecipients puts between addresses, so such a needle may run from
    // one address into the next.
    spansRecipients_ = needle_.find(U';') != std::u32string::npos;
}

bool SearchText::matches(const MessageList& list, const MessageEntry& entry,
                         int32_t timeMode) const {
    // An empty or all-blank search matches every entry.
    if (needle_.empty())
        return true;
    // An ASCII needle meets only ASCII bytes: the bytes of a multi-byte or
    // code-page character are all 0x80 or above and fold to no ASCII letter.
    const auto contains = [this](std::string_view haystack) {
        return ascii_ ? containsAscii(haystack, asciiNeedle_) : containsFolded(haystack, needle_);
    };
    if (ascii_ && containsAscii(entryFolderWord(entry), asciiNeedle_))
        return true;
    if (mayMatchTime_ && containsAscii(formatEntryTime(entry.dateTime, timeMode), asciiNeedle_))
        return true;
    if (contains(entry.sender()) || contains(entry.subject()))
        return true;
    if (entry.recipientCount == 0)
        return false;
    // Only this case pays for building the joined string; otherwise the addresses are searched one
    // by one, without a copy.
    if (spansRecipients_)
        return contains(joinRecipients(list, entry));
    for (const RecipientEntry& recipient : list.recipients(entry))
        if (contains(recipient.address()))
            return true;
    return false;
}

// The search is not among the settings and stays as constructed; a caller that wants one sets it
// afterwards.
MessageFilter MessageFilter::fromSettings(const ProgramSettings& settings) {
    MessageFilter filter;
    filter.folderMask = settings.folderMask;
    filter.noStartLimit = settings.noStartLimit;
    filter.startLimit = settings.startLimit;
    filter.noEndLimit = settings.noEndLimit;
    filter.endLimit = settings.endLimit;
    filter.timeMode = settings.timeMode;
    filter.omitService = settings.omitServiceMessages;
    filter.journal = settings.showJournal;
    return filter;
}

bool passesDateLimits(const MessageEntry& entry, const MessageFilter& filter) {
    if (filter.noStartLimit && filter.noEndLimit)
        return true;
    // The limits are wall-clock values of the zone the times are shown in.
    const DateSerial shown = toDisplayTime(entry.dateTime, filter.timeMode);
    // Both limits are inclusive: a time equal to either one passes.
    if (!filter.noStartLimit && shown < filter.startLimit)
        return false;
    if (!filter.noEndLimit && shown > filter.endLimit)
        return false;
    return true;
}

bool passesFilter(const MessageEntry& entry, const MessageFilter& filter) {
    // A journal entry answers to the journal switch alone, and its folder is not looked at. For
    // the others a folder still at 0 matches no mask.
    const bool shownFolder = (entry.flags & kJournalEntry) != 0
                                 ? filter.journal
                                 : hasFolder(filter.folderMask, entry.folder);
    return shownFolder && passesDateLimits(entry, filter) &&
           !(filter.omitService && (entry.flags & kServiceMessage) != 0);
}

// Counts the service messages that would pass the folder mask and date limits but for omitService.
// The text search is not applied, so the count does not change with the needle.
std::size_t countServiceLeftOut(const MessageList& list, const MessageFilter& filter) {
    if (!filter.omitService)
        return 0;
    std::size_t count = 0;
    for (const MessageEntry& entry : list)
        if ((entry.flags & kServiceMessage) != 0 && hasFolder(filter.folderMask, entry.folder) &&
            passesDateLimits(entry, filter))
            ++count;
    return count;
}

std::string serviceLeftOutText(std::size_t count) {
    std::string digits = std::to_string(count);
    // The position is signed so that short numbers skip the loop: one digit starts at -2. For
    // 1234567 commas go in at 4 and then at 1, giving 1,234,567; working from the right keeps the
    // remaining positions valid.
    for (auto pos = static_cast<std::ptrdiff_t>(digits.size()) - 3; pos > 0; pos -= 3)
        digits.insert(static_cast<std::size_t>(pos), 1, ',');
    return digits + (count == 1 ? " service message left out" : " service messages left out");
}

bool passesFilter(const MessageList& list, const MessageEntry& entry, const MessageFilter& filter) {
    return passesFilter(entry, filter) && filter.search.matches(list, entry, filter.timeMode);
}

// The rows are positions in the list, in ascending order, so they go stale once the list is sorted
// or changed.
std::vector<uint32_t> filterMessageList(const MessageList& list, const MessageFilter& filter) {
    std::vector<uint32_t> rows;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (passesFilter(list, list[i], filter))
            rows.push_back(static_cast<uint32_t>(i));
    return rows;
}

std::string_view entryFolderWord(const MessageEntry& entry) {
    return (entry.flags & kJournalEntry) != 0 ? std::string_view("Journal")
                                              : folderWord(entry.folder);
}

std::string_view folderWord(FolderFlag folder) {
    for (const FolderInfo& info : kFolders)
        if (info.flag == folder)
            return info.word;
    // Reached when the value is not exactly one known flag, such as the 0 of an entry whose folder
    // is not set.
    return "Other";
}

// Combines comma-separated words into one mask: "Inbox,Sent" gives 1 | 8 = 9, and a repeated word
// changes nothing. One unknown word rejects the whole text. An empty piece is unknown too, since
// no folder's word is empty, so an empty text or a trailing comma gives nullopt.
std::optional<uint32_t> folderMaskFromWords(std::string_view words) {
    uint32_t mask = 0;
    for (;;) {
        const std::size_t comma = words.find(',');
        const std::string_view word = words.substr(0, comma);
        uint32_t bit = 0;
        for (const FolderInfo& info : kFolders)
            if (equalsIgnoringAsciiCase(word, info.word))
                bit = folderBit(info.flag);
        if (bit == 0)
            return std::nullopt;
        mask |= bit;
        if (comma == std::string_view::npos)
            return mask;
        words.remove_prefix(comma + 1);
    }
}

// Built from the table that folderMaskFromWords searches, so a folder added there shows up in
// both.
std::string folderWordChoices() {
    std::string text;
    for (const FolderInfo& info : kFolders) {
        if (!text.empty())
            text += ", ";
        for (const char c : info.word)
            text += c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
    }
    return text;
}

std::string joinRecipients(const MessageList& list, const MessageEntry& entry) {
    const auto recipients = list.recipients(entry);
    std::size_t size = 0;
    for (const auto& recipient : recipients)
        size += recipient.address().size() + 1;
    std::string text;
    text.reserve(size);
    bool first = true;
    for (const auto& recipient : recipients) {
        // The separator depends on position, not on content, so an empty address between two
        // others leaves ";;" in the text.
        if (!first)
            text += ';';
        text += recipient.address();
        first = false;
    }
    return text;
}

// Sender, recipients and subject are handed over as the stored bytes, with no decoding here; only
// the time depends on timeMode.
RowTexts rowTexts(const MessageList& list, const MessageEntry& entry, int32_t timeMode) {
    RowTexts row;
    row.folder = entryFolderWord(entry);
    row.time = formatEntryTime(entry.dateTime, timeMode);
    row.sender = entry.sender();
    row.recipients = joinRecipients(list, entry);
    row.subject = entry.subject();
    return row;
}

} // namespace corvane
