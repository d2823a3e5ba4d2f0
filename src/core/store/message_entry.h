#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/datetime/date_serial.h"

namespace corvane {

// The mail folder a message lies in. A folder mask (the settings' folderMask)
// is an OR of these bits; the numbers are stored in Config.ini and must not
// change.
enum class FolderFlag : uint8_t {
    Inbox = 1,
    ReadItems = 2,
    Outbox = 4,
    SentItems = 8,
    SavedItems = 16,
    Drafts = 32,
    DeletedItems = 64,
    Other = 128,
};

// The folder's bit in a folder mask.
constexpr uint32_t folderBit(FolderFlag folder) {
    return static_cast<uint32_t>(folder);
}

// True when the mask selects the folder.
constexpr bool hasFolder(uint32_t mask, FolderFlag folder) {
    return (mask & folderBit(folder)) != 0;
}

// What Corvane knows of each folder, in the order the window and the status
// line show them: its flag, its name in the RMS Express index ("Sent Items",
// compared without regard to letter case; none for Other) and the word the
// list and the CSV log show ("Sent").
struct FolderInfo {
    FolderFlag flag;
    std::string_view indexName;
    std::string_view word;
};
inline constexpr FolderInfo kFolders[] = {
    {FolderFlag::Inbox, "Inbox", "Inbox"},
    {FolderFlag::ReadItems, "Read Items", "Read"},
    {FolderFlag::Outbox, "Outbox", "Outbox"},
    {FolderFlag::SentItems, "Sent Items", "Sent"},
    {FolderFlag::SavedItems, "Saved Items", "Saved"},
    {FolderFlag::Drafts, "Drafts", "Drafts"},
    {FolderFlag::DeletedItems, "Deleted Items", "Deleted"},
    {FolderFlag::Other, "", "Other"},
};

// The kept texts of a load in large blocks that never move, so that entries
// may point into them. Texts are copied in; nothing is ever freed before the
// whole set of blocks.
class TextBlocks {
  public:
    TextBlocks() = default;
    TextBlocks(const TextBlocks&) = delete;
    TextBlocks& operator=(const TextBlocks&) = delete;

    // Room for size bytes, contiguous and never moved.
    char* allocate(std::size_t size) {
        if (size > left_)
            newBlock(size);
        char* at = next_;
        next_ += size;
        left_ -= size;
        return at;
    }

    // A copy of the texts back to back; the pointer to the first byte.
    const char* keep(std::string_view a, std::string_view b = {}, std::string_view c = {}) {
        char* at = allocate(a.size() + b.size() + c.size());
        char* out = at;
        for (const std::string_view text : {a, b, c})
            if (!text.empty()) {
                std::memcpy(out, text.data(), text.size());
                out += text.size();
            }
        return at;
    }

  private:
    void newBlock(std::size_t size) {
        const std::size_t blockSize = std::max(kBlockSize, size);
        blocks_.emplace_back(new char[blockSize]);
        next_ = blocks_.back().get();
        left_ = blockSize;
    }

    static constexpr std::size_t kBlockSize = std::size_t{1} << 20;
    std::vector<std::unique_ptr<char[]>> blocks_;
    char* next_ = nullptr;
    std::size_t left_ = 0;
};

// Bits of MessageEntry::flags, set while the list is built (the store read,
// the journal's entries and notes added).
inline constexpr uint8_t kServiceMessage = 1; // Winlink's own traffic (service_traffic.h)
inline constexpr uint8_t kJournalEntry = 2;   // written by hand in the journal (core/journal)
inline constexpr uint8_t kAnnotated = 4;      // the list holds an EntryAnnotation for it
// A journal entry's method: its stored number (core/journal) in bits 3 to 5.
inline constexpr int kJournalMethodShift = 3;
inline constexpr uint8_t kJournalMethodBits = 7 << kJournalMethodShift;

// The longest text an entry or a recipient holds (the RMS Express store keeps
// 99 bytes, a Pat message 255).
inline constexpr std::size_t kMaxEntryText = 255;

// One recipient of one message: a length byte and the address after it
// ("SMTP:" prefix removed, at most kMaxEntryText bytes). The bytes live in the
// owning MessageList.
struct RecipientEntry {
    const char* text = nullptr; // the length byte; null for the empty address
    std::string_view address() const {
        return text == nullptr ? std::string_view()
                               : std::string_view(text + 1, static_cast<unsigned char>(*text));
    }
};

// One message of the store as a small fixed record: its three texts lie back
// to back (identifier, sender with "SMTP:" removed, subject), exactly as read
// (no re-encoding), in storage the owning MessageList keeps alive.
struct MessageEntry {
    const char* texts = nullptr;
    DateSerial dateTime = 0;     // UTC, whole minutes; 0 is the zero date
    int32_t loadOrder = 0;       // position among the non-empty index lines
    uint32_t firstRecipient = 0; // index into the list's recipient storage
    int32_t recipientCount = 0;
    uint8_t messageIdLength = 0;
    uint8_t senderLength = 0;
    uint8_t subjectLength = 0;
    FolderFlag folder{}; // one flag; 0 until the reader sets it
    uint8_t flags = 0;   // kServiceMessage, kJournalEntry, kAnnotated, the journal method
    uint16_t origin = 0; // index into the list's origins; 0: the one store read

    std::string_view messageId() const { return {texts, messageIdLength}; }
    std::string_view sender() const { return {texts + messageIdLength, senderLength}; }
    std::string_view subject() const {
        return {texts + messageIdLength + senderLength, subjectLength};
    }
    // Points the entry at texts laid out back to back (see TextBlocks::keep);
    // each length is at most kMaxEntryText.
    void setTexts(const char* at, std::size_t idLength, std::size_t senderLen,
                  std::size_t subjectLen) {
        texts = at;
        messageIdLength = static_cast<uint8_t>(idLength);
        senderLength = static_cast<uint8_t>(senderLen);
        subjectLength = static_cast<uint8_t>(subjectLen);
    }
};

// Where a message was found, when it is more than "the store": the call sign
// whose store holds it (several call signs are read) and the name of the Pat
// folder of the user's own it lies in (its folder is then Other).
struct MessageOrigin {
    std::string callSign;   // empty: the one call sign read
    std::string folderName; // empty: the folder of the entry's flag
};

// Another place a message of the list was found (under a second call sign).
struct FoundAlso {
    std::string messageId;
    MessageOrigin origin;
    FolderFlag folder{};
};

// What the operator's journal adds to a message of the list, by its message
// id: a note, a station number. Only entries flagged kAnnotated have one.
struct EntryAnnotation {
    std::string messageId;
    std::string note;
    std::string stationNumber; // the station's own number, prefix included; empty: none
};

// The message list with the storage its texts point into. Entries are kept in
// list order (file order after loading, sorted by sortMessageList); each
// entry's recipients are contiguous and in the order of the recipient file.
class MessageList {
  public:
    MessageList() = default;
    MessageList(MessageList&&) noexcept = default;
    MessageList& operator=(MessageList&&) noexcept = default;

    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    const MessageEntry& operator[](std::size_t i) const { return entries_[i]; }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

    // Where entry was found; the empty origin for index 0 or one out of range.
    const MessageOrigin& origin(const MessageEntry& entry) const {
        static const MessageOrigin kNone;
        return entry.origin < origins_.size() ? origins_[entry.origin] : kNone;
    }
    // Further places a message was found under another call sign (its first
    // place is its own origin), sorted by message id.
    std::span<const FoundAlso> alsoFound() const { return alsoFound_; }
    // Those of entry, in the order found.
    std::span<const FoundAlso> alsoFound(const MessageEntry& entry) const {
        const auto range =
            std::equal_range(alsoFound_.begin(), alsoFound_.end(), entry.messageId(),
                             [](const auto& a, const auto& b) { return idOf(a) < idOf(b); });
        return {range.first, range.second};
    }
    // The index of origin in the list's origins, added when new (index 0 is
    // the empty origin).
    uint16_t addOrigin(const MessageOrigin& origin) {
        if (origins_.empty())
            origins_.emplace_back();
        for (std::size_t i = 0; i < origins_.size(); ++i)
            if (origins_[i].callSign == origin.callSign &&
                origins_[i].folderName == origin.folderName)
                return static_cast<uint16_t>(i);
        if (origins_.size() > UINT16_MAX)
            return 0; // beyond the index's range: shown as the store itself
        origins_.push_back(origin);
        return static_cast<uint16_t>(origins_.size() - 1);
    }
    std::vector<MessageOrigin>& originStorage() { return origins_; }
    // Kept sorted by message id (stable), for alsoFound(entry).
    std::vector<FoundAlso>& alsoFoundStorage() { return alsoFound_; }

    // The journal's additions to entry; nullptr when there are none.
    const EntryAnnotation* annotation(const MessageEntry& entry) const {
        if ((entry.flags & kAnnotated) == 0)
            return nullptr;
        const auto at = std::lower_bound(
            annotations_.begin(), annotations_.end(), entry.messageId(),
            [](const EntryAnnotation& a, std::string_view id) { return a.messageId < id; });
        return at != annotations_.end() && at->messageId == entry.messageId() ? &*at : nullptr;
    }
    // Kept sorted by message id, one for each id; each entry that has one is
    // flagged kAnnotated.
    std::vector<EntryAnnotation>& annotationStorage() { return annotations_; }

    // A journal entry's method word ("voice"); empty for a Winlink message.
    // The words are the journal's, given by it with its entries.
    std::string_view journalMethodWord(const MessageEntry& entry) const {
        const std::size_t method = (entry.flags & kJournalMethodBits) >> kJournalMethodShift;
        return (entry.flags & kJournalEntry) != 0 && method < methodWords_.size()
                   ? methodWords_[method]
                   : std::string_view();
    }
    void setJournalMethodWords(std::span<const std::string_view> words) { methodWords_ = words; }

    std::span<const RecipientEntry> recipients(const MessageEntry& entry) const {
        return {recipients_.data() + entry.firstRecipient,
                static_cast<std::size_t>(entry.recipientCount)};
    }

    // For the readers and the ordering; nothing else changes a list.
    std::vector<MessageEntry>& entries() { return entries_; }
    std::vector<RecipientEntry>& recipientStorage() { return recipients_; }
    void keepStorage(std::shared_ptr<const void> storage) {
        storage_.push_back(std::move(storage));
    }
    // The list's own text blocks (made on first use and kept with the list).
    TextBlocks& textBlocks() {
        if (!texts_)
            texts_ = std::make_shared<TextBlocks>();
        return *texts_;
    }

    // An entry with copies of the three texts (each cut to kMaxEntryText
    // bytes), appended with the next load order; the caller sets the rest.
    MessageEntry& addEntry(std::string_view messageId, std::string_view sender,
                           std::string_view subject) {
        messageId = messageId.substr(0, kMaxEntryText);
        sender = sender.substr(0, kMaxEntryText);
        subject = subject.substr(0, kMaxEntryText);
        MessageEntry entry;
        entry.loadOrder = static_cast<int32_t>(entries_.size());
        entry.setTexts(textBlocks().keep(messageId, sender, subject), messageId.size(),
                       sender.size(), subject.size());
        return entries_.emplace_back(entry);
    }

    // A recipient with a copy of the address (cut to kMaxEntryText bytes),
    // appended to the recipient storage; the caller counts it on its entry.
    void addRecipient(std::string_view address) {
        address = address.substr(0, kMaxEntryText);
        RecipientEntry recipient;
        if (!address.empty()) {
            char* at = textBlocks().allocate(address.size() + 1);
            at[0] = static_cast<char>(address.size());
            std::memcpy(at + 1, address.data(), address.size());
            recipient.text = at;
        }
        recipients_.push_back(recipient);
    }

  private:
    std::vector<MessageEntry> entries_;
    std::vector<RecipientEntry> recipients_;
    std::vector<std::shared_ptr<const void>> storage_; // text buffers the entries point into
    std::shared_ptr<TextBlocks> texts_;
    std::vector<MessageOrigin> origins_; // empty, or [0] is the empty origin
    std::vector<FoundAlso> alsoFound_;
    std::vector<EntryAnnotation> annotations_;
    std::span<const std::string_view> methodWords_; // static texts of core/journal

    static std::string_view idOf(const FoundAlso& found) { return found.messageId; }
    static std::string_view idOf(std::string_view id) { return id; }
};

static_assert(sizeof(MessageEntry) == 40, "a message entry stays a small fixed record");
static_assert(sizeof(RecipientEntry) == 8);

} // namespace corvane
