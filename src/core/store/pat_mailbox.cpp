#include "core/store/pat_mailbox.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>
#include <unordered_set>

#include "core/io/file_system.h"
#include "core/io/folder_files.h"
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

    // The header block of the file name in folder (held open in files),
    // parsed into header_; an empty reason on success. name is a listing's
    // name, followed by a NUL.
    std::string read(const FolderFiles& files, const std::string& folder, std::string_view name,
                     FileKind kind) {
        if (!mayBeRegular(kind))
            return "not a regular file";
        RegularFileReader file;
        // A file the listing calls regular is opened through the folder
        // (no link followed, non-blocking); a link, an unknown kind, or one
        // that became a link since, is looked at by its path first.
        bool opened = false;
        if (kind == FileKind::Regular) {
            opened = file.openIn(files, name.data()); // listing names end in NUL
            if (!opened &&
                !(file.error() == FileReadError::NotRegular && file.kind() == FileKind::Unknown))
                return file.error() == FileReadError::NotRegular
                           ? "not a regular file"
                           : "cannot be opened: " + file.reason();
        }
        if (!opened) {
            const std::string path = pathIn(folder, name);
            const FileKind target = fileKind(path);
            if (target == FileKind::Folder)
                return std::string(kIsFolder);
            if (target != FileKind::Regular && target != FileKind::Missing &&
                target != FileKind::Unknown)
                return "not a regular file";
            // Non-blocking, so that a FIFO put there after the listing cannot
            // hang the load; the reads below stop at kPatHeaderLimit whatever it is.
            if (!file.open(path))
                return file.error() == FileReadError::NotRegular
                           ? "not a regular file"
                           : "cannot be opened: " + file.reason();
        }
        std::size_t got = 0;
        std::size_t searchFrom = 0;
        std::size_t want = kFirstRead;
        for (;;) {
            const std::int64_t n = file.readSomeAt(got, buffer_.get() + got, want - got);
            if (n < 0) {
                if (file.error() == FileReadError::NotRegular)
                    return file.kind() == FileKind::Folder ? std::string(kIsFolder)
                                                           : "not a regular file";
                return "cannot be read: " + file.reason();
            }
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
    MailboxLoader(PatMailboxLoad& load, bool watchCopies)
        : load_(load), watchCopies_(watchCopies) {}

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
        FolderFiles files;
        files.open(folder); // when it cannot be held open, files are opened by path
        for (const auto& file : listing.files) {
            const std::string_view fileName = listing.name(file);
            const std::string reason = reader_.read(files, folder, fileName, file.kind);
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
            if (standardIndex >= 0 && watchCopies_)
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

  private:
    void skip(const std::string& folder, std::string_view name, const std::string& reason) {
        if (++load_.filesSkipped <= kPatSkipLinesShown)
            load_.logLines.push_back("Skipped " + pathIn(folder, name) + ": " + reason + ".");
    }

    static std::string_view cut(std::string_view text) {
        return cutAtCharacter(text, kPatTextLimit);
    }

    void addEntry(const PatHeader& header, int folderIndex, uint16_t origin) {
        decodePatSubject(header.subject, subject_);
        MessageEntry& entry =
            load_.list.addEntry(cut(header.mid), cut(stripSmtpPrefix(header.from)), cut(subject_));
        entry.dateTime = parsePatDate(header.date);
        entry.folder = folderIndex < 0 ? FolderFlag::Other : kFolderFlags[folderIndex];
        entry.origin = origin;
        if (folderIndex == 0 && !equalsIgnoringAsciiCase(header.unread, "true"))
            entry.folder = FolderFlag::ReadItems;
        entry.firstRecipient = static_cast<uint32_t>(load_.list.recipientStorage().size());
        for (const auto* addresses : {&header.to, &header.cc})
            for (const std::string_view address : *addresses)
                load_.list.addRecipient(cut(stripSmtpPrefix(address)));
        entry.recipientCount =
            static_cast<int32_t>(load_.list.recipientStorage().size() - entry.firstRecipient);
        if (isServiceType(header.type))
            entry.flags |= kServiceMessage;
    }

    PatMailboxLoad& load_;
    MessageFileReader reader_;
    std::unordered_set<std::string> seen_; // message ids read so far, while copies matter
    bool watchCopies_ = false;             // folders of the user's own are to be read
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
        const std::vector<std::string> userFolders = patUserFolders(mailbox);
        MailboxLoader loader(load, !userFolders.empty());
        for (int i = 0; i < 4; ++i)
            loader.readFolder(mailbox, kPatFolderNames[i], i);
        for (const std::string& name : userFolders)
            loader.readFolder(mailbox, name, -1);
        loader.finish(mailbox);
    } catch (const std::bad_alloc&) {
        // Out of memory on a huge mailbox: no part of it is reported as read.
        load.list = MessageList();
        load.outOfMemory = true;
        load.logLines.push_back("Pat mailbox " + mailbox + ": out of memory.");
    }
    return load;
}

} // namespace corvane
