#include "core/store/pat_mailbox.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>
#include <unordered_set>

#include "core/io/file_system.h"
#include "core/io/folder_path.h"
#include "core/io/regular_file.h"
#include "core/store/pat_date.h"
#include "core/store/pat_header.h"
#include "core/store/pat_subject.h"
#include "core/store/service_traffic.h"
#include "core/store/store_reader.h"
#include "core/text/ascii.h"
#include "core/text/store_text.h"

namespace corvane {
namespace {

constexpr FolderFlag kFolderFlags[4] = {FolderFlag::Inbox, FolderFlag::Outbox,
                                        FolderFlag::SentItems, FolderFlag::SavedItems};

// The first read of a file: typical header blocks end well inside it, so most
// files cost one read; longer blocks are read on up to kPatHeaderLimit.
constexpr std::size_t kFirstRead = 4096;

// As for RMS Express's paths, an empty folder stands for the root.
std::string pathIn(const std::string& folder, std::string_view name) {
    return joinPath(folder.empty() ? std::string("/") : folder, std::string(name));
}

// The kept texts of one load, in large blocks that the list keeps alive.
class TextArena {
  public:
    std::string_view keep(std::string_view text) {
        if (text.empty())
            return {};
        if (text.size() > left_) {
            const std::size_t size = std::max(kBlock, text.size());
            blocks_.emplace_back(new char[size]);
            next_ = blocks_.back().get();
            left_ = size;
        }
        std::memcpy(next_, text.data(), text.size());
        std::string_view kept(next_, text.size());
        next_ += text.size();
        left_ -= text.size();
        return kept;
    }

  private:
    static constexpr std::size_t kBlock = 64 * 1024;
    std::vector<std::unique_ptr<char[]>> blocks_;
    char* next_ = nullptr;
    std::size_t left_ = 0;
};

bool endsWithB2f(std::string_view name) {
    return name.size() >= 4 && equalsIgnoringAsciiCase(name.substr(name.size() - 4), ".b2f");
}

// What MessageFileReader::read says of a name that leads to a folder.
constexpr std::string_view kIsFolder = "a folder";

bool mayBeRegular(FileKind kind) {
    return kind == FileKind::Regular || kind == FileKind::Unknown;
}

// The message files of one folder, names in byte order.
struct FolderListing {
    std::string names; // the names one after another, each NUL-terminated
    struct Name {
        uint32_t offset;
        uint32_t length;
        FileKind kind;
    };
    std::vector<Name> files;
    std::string_view name(const Name& n) const { return {names.data() + n.offset, n.length}; }
};

// Lists folder; false (with the system's reason) when it cannot be read.
bool listFolder(const std::string& folder, FolderListing& listing, std::string& reason) {
    std::vector<FolderEntry> entries;
    const bool ok = listFolderEntries(folder, entries, &reason);
    for (const FolderEntry& entry : entries) {
        const std::string_view name = entry.name;
        // Folders are not messages, whatever their names (Pat skips them too).
        if (name.empty() || name[0] == '.' || !endsWithB2f(name) || entry.kind == FileKind::Folder)
            continue;
        listing.files.push_back({static_cast<uint32_t>(listing.names.size()),
                                 static_cast<uint32_t>(name.size()), entry.kind});
        listing.names += name;
        listing.names += '\0';
    }
    std::sort(listing.files.begin(), listing.files.end(),
              [&](const FolderListing::Name& a, const FolderListing::Name& b) {
                  return listing.name(a) < listing.name(b);
              });
    return ok;
}

// "1 file", "2 files".
std::string counted(std::size_t n, const char* noun) {
    return std::to_string(n) + " " + noun + (n == 1 ? "" : "s");
}

// Reads the header blocks of message files, one after another, into one
// reused buffer.
class MessageFileReader {
  public:
    MessageFileReader() : buffer_(new char[kPatHeaderLimit]) {}

    // The header block of the file name in folder, parsed into header_; an
    // empty reason on success.
    std::string read(const std::string& folder, std::string_view name, FileKind kind) {
        if (!mayBeRegular(kind))
            return "not a regular file";
        const std::string path = pathIn(folder, name);
        if (kind != FileKind::Regular) {
            // A link or an unknown kind: look before opening, so that a
            // device is never opened.
            const FileKind target = fileKind(path);
            if (target == FileKind::Folder)
                return std::string(kIsFolder);
            if (target != FileKind::Regular && target != FileKind::Missing &&
                target != FileKind::Unknown)
                return "not a regular file";
        }
        // Non-blocking, so that a FIFO put there after the listing cannot
        // hang the load; the reads below stop at kPatHeaderLimit whatever it is.
        RegularFileReader file;
        if (!file.open(path))
            return file.error() == FileReadError::NotRegular ? "not a regular file"
                                                             : "cannot be opened: " + file.reason();
        std::size_t got = 0;
        std::size_t searchFrom = 0;
        std::size_t want = kFirstRead;
        for (;;) {
            const std::int64_t n = file.readSomeAt(got, buffer_.get() + got, want - got);
            if (n < 0)
                return "cannot be read: " + file.reason();
            got += static_cast<std::size_t>(n);
            const std::size_t end = findPatHeaderEnd({buffer_.get(), got}, searchFrom);
            if (end != kNoHeaderEnd) {
                parsePatHeader(buffer_.get(), end, header_);
                if (header_.mid.empty())
                    return "no Mid line";
                return {};
            }
            if (n == 0)
                return "the file ends inside its header block";
            if (got == kPatHeaderLimit)
                return "the header block does not end within the first 64 KiB";
            if (got == want)
                want = kPatHeaderLimit;
        }
    }

    const PatHeader& header() const { return header_; }

  private:
    std::unique_ptr<char[]> buffer_;
    PatHeader header_;
};

class MailboxLoader {
  public:
    explicit MailboxLoader(PatMailboxLoad& load) : load_(load) {}

    // Reads one folder of the mailbox: one of the four (standardIndex 0 to
    // 3) or, with standardIndex -1, a folder of the user's own, read as Other.
    void readFolder(const std::string& mailbox, const std::string& name, int standardIndex) {
        const std::string folder = pathIn(mailbox, name);
        // A missing folder (or a file in its place) is no error: Pat makes
        // them as it needs them.
        const FileKind kind = fileKind(folder);
        if (kind != FileKind::Folder && kind != FileKind::Unknown)
            return;
        FolderListing listing;
        if (std::string reason; !listFolder(folder, listing, reason)) {
            load_.logLines.push_back("Cannot read the folder " + folder + ": " + reason + ".");
            load_.foldersUnreadable.push_back(name);
            if (listing.files.empty())
                return;
        }
        const uint16_t origin =
            standardIndex < 0 ? load_.list.addOrigin({std::string(), name}) : uint16_t{0};
        auto& entries = load_.list.entries();
        entries.reserve(entries.size() + listing.files.size());
        load_.filesListed += listing.files.size();
        for (const auto& file : listing.files) {
            const std::string_view fileName = listing.name(file);
            const std::string reason = reader_.read(folder, fileName, file.kind);
            if (reason == kIsFolder) { // a link to a folder: no message either
                --load_.filesListed;
                continue;
            }
            if (!reason.empty()) {
                skip(folder, fileName, reason);
                continue;
            }
            // A copy of a message in a folder of the user's own (a drill
            // folder beside the real ones) is listed once, where first found.
            if (standardIndex < 0 && !seen_.insert(std::string(reader_.header().mid)).second)
                continue;
            if (standardIndex >= 0)
                seen_.insert(std::string(reader_.header().mid));
            addEntry(reader_.header(), standardIndex, origin);
        }
    }

    void finish(const std::string& mailbox) {
        if (load_.filesSkipped > kPatSkipLinesShown)
            load_.logLines.push_back(
                counted(load_.filesSkipped - kPatSkipLinesShown, "more damaged message file") +
                " skipped.");
        load_.logLines.push_back("Pat mailbox " + mailbox + ": " +
                                 counted(load_.list.size(), "message") + " read, " +
                                 counted(load_.filesSkipped, "file") + " skipped.");
    }

    std::shared_ptr<const void> takeArena() { return std::move(arena_); }

  private:
    void skip(const std::string& folder, std::string_view name, const std::string& reason) {
        if (++load_.filesSkipped <= kPatSkipLinesShown)
            load_.logLines.push_back("Skipped " + pathIn(folder, name) + ": " + reason + ".");
    }

    std::string_view keep(std::string_view text) {
        return arena_->keep(cutAtCharacter(text, kPatTextLimit));
    }

    void addEntry(const PatHeader& header, int folderIndex, uint16_t origin) {
        MessageEntry entry;
        entry.loadOrder = static_cast<int32_t>(load_.list.size());
        entry.messageId = keep(header.mid);
        entry.sender = keep(stripSmtpPrefix(header.from));
        decodePatSubject(header.subject, subject_);
        entry.subject = keep(subject_);
        entry.dateTime = parsePatDate(header.date);
        entry.folder = folderIndex < 0 ? FolderFlag::Other : kFolderFlags[folderIndex];
        entry.origin = origin;
        if (folderIndex == 0 && !equalsIgnoringAsciiCase(header.unread, "true"))
            entry.folder = FolderFlag::ReadItems;
        auto& recipients = load_.list.recipientStorage();
        entry.firstRecipient = static_cast<uint32_t>(recipients.size());
        for (const auto* addresses : {&header.to, &header.cc})
            for (const std::string_view address : *addresses)
                recipients.push_back({keep(stripSmtpPrefix(address))});
        entry.recipientCount = static_cast<int32_t>(recipients.size() - entry.firstRecipient);
        if (isServiceType(header.type))
            entry.flags |= kServiceMessage;
        load_.list.entries().push_back(entry);
    }

    PatMailboxLoad& load_;
    MessageFileReader reader_;
    std::unordered_set<std::string> seen_; // message ids read so far
    std::shared_ptr<TextArena> arena_ = std::make_shared<TextArena>();
    std::string subject_;
};

} // namespace

std::vector<std::string> patUserFolders(const std::string& mailbox) {
    std::vector<std::string> names;
    std::vector<FolderEntry> entries;
    listFolderEntries(mailbox.empty() ? std::string("/") : mailbox, entries);
    for (const FolderEntry& entry : entries) {
        const std::string& name = entry.name;
        if (name.empty() || name[0] == '.')
            continue;
        bool standard = false;
        for (const char* known : kPatFolderNames)
            standard = standard || name == known;
        if (standard)
            continue;
        const std::string path = pathIn(mailbox, name);
        if (entry.kind != FileKind::Folder && !isFolder(path))
            continue;
        // A link to one of the four folders (or to another listed one) would
        // list its messages twice.
        bool again = false;
        for (const char* known : kPatFolderNames)
            again = again || sameFile(path, pathIn(mailbox, known));
        for (const std::string& taken : names)
            again = again || sameFile(path, pathIn(mailbox, taken));
        if (!again)
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

bool holdsPatFolders(const std::string& folder) {
    for (const char* name : kPatFolderNames)
        if (isFolder(pathIn(folder, name)))
            return true;
    return false;
}

std::string findPatMailbox(const std::string& installFolder, const std::string& callSign,
                           std::vector<std::string>& pathsTried) {
    std::string withCallSign = pathIn(installFolder, callSign);
    pathsTried.push_back(withCallSign);
    if (holdsPatFolders(withCallSign))
        return withCallSign;
    pathsTried.push_back(installFolder);
    if (holdsPatFolders(installFolder))
        return installFolder.empty() ? std::string("/") : installFolder;
    return {};
}

PatMailboxLoad loadPatMailbox(const std::string& mailbox) {
    PatMailboxLoad load;
    try {
        MailboxLoader loader(load);
        for (int i = 0; i < 4; ++i)
            loader.readFolder(mailbox, kPatFolderNames[i], i);
        for (const std::string& name : patUserFolders(mailbox))
            loader.readFolder(mailbox, name, -1);
        loader.finish(mailbox);
        load.list.keepStorage(loader.takeArena());
    } catch (const std::bad_alloc&) {
        // Out of memory on a huge mailbox: no part of it is reported as read.
        load.list = MessageList();
        load.outOfMemory = true;
        load.logLines.push_back("Pat mailbox " + mailbox + ": out of memory.");
    }
    return load;
}

} // namespace corvane
