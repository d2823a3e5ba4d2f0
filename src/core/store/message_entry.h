#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/datetime/date_serial.h"

namespace corvane {

// The mail folder a message lies in. A folder mask (the settings' folderMask)
// is an OR of these bits; the numbers are stored in Config.ini and must not
// change.
enum class FolderFlag : uint32_t {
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

// One recipient of one message; the address has its "SMTP:" prefix removed
// and holds at most 99 bytes. The bytes live in the owning MessageList.
struct RecipientEntry {
    std::string_view address;
};

// Bits of MessageEntry::flags, set once when the store is read.
inline constexpr uint8_t kServiceMessage = 1; // Winlink's own traffic (service_traffic.h)

// One message of the index. Texts are views into the owning MessageList's
// storage, each at most 99 bytes, exactly as read (no re-encoding).
struct MessageEntry {
    std::string_view messageId;
    std::string_view sender; // "SMTP:" removed
    std::string_view subject;
    DateSerial dateTime = 0; // UTC, whole minutes; 0 is the zero date
    FolderFlag folder{};     // one flag; 0 until the reader sets it
    uint8_t flags = 0;       // kServiceMessage
    uint16_t origin = 0;     // index into the list's origins; 0: the one store read
    int32_t loadOrder = 0;   // position among the non-empty index lines
    int32_t recipientCount = 0;
    uint32_t firstRecipient = 0; // index into the list's recipient storage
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
            std::equal_range(alsoFound_.begin(), alsoFound_.end(), entry.messageId,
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

    std::span<const RecipientEntry> recipients(const MessageEntry& entry) const {
        return {recipients_.data() + entry.firstRecipient,
                static_cast<std::size_t>(entry.recipientCount)};
    }

    // For the reader and the ordering; nothing else changes a list.
    std::vector<MessageEntry>& entries() { return entries_; }
    std::vector<RecipientEntry>& recipientStorage() { return recipients_; }
    void keepStorage(std::shared_ptr<const void> storage) {
        storage_.push_back(std::move(storage));
    }

  private:
    std::vector<MessageEntry> entries_;
    std::vector<RecipientEntry> recipients_;
    std::vector<std::shared_ptr<const void>> storage_; // text buffers the views point into
    std::vector<MessageOrigin> origins_;               // empty, or [0] is the empty origin
    std::vector<FoundAlso> alsoFound_;

    static std::string_view idOf(const FoundAlso& found) { return found.messageId; }
    static std::string_view idOf(std::string_view id) { return id; }
};

} // namespace corvane
