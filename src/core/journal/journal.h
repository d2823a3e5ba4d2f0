#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/journal/journal_entry.h"

struct sqlite3;

namespace corvane {

// What became of opening the journal.
enum class JournalState {
    Missing,    // no journal file, and none was to be made
    Writable,   // read and written
    ReadOnly,   // read, never written: locked, damaged, newer or not writable (see problem())
    Unreadable, // not a journal that can be read at all (see problem())
};

// The operator's journal: Data/Journal.sqlite3 in the program folder, an
// SQLite file of Corvane's own (never in or linked to a message store). Every
// change is one transaction; an earlier version of an entry or a note is kept
// whenever it changes, and a deleted entry is only marked. A journal that is
// locked, damaged or newer than this program is opened read-only with the
// reason in problem(), never shown as empty. One thread at a time uses a
// Journal (each has its own connection, without SQLite's locking of it).
class Journal {
  public:
    // programFolder + "Data/Journal.sqlite3".
    static std::string pathIn(const std::string& programFolder);

    explicit Journal(std::string path);
    ~Journal();
    Journal(const Journal&) = delete;
    Journal& operator=(const Journal&) = delete;

    // Opens the file. create: make it (and the Data folder) when missing, for
    // runs that write; otherwise a missing file stays missing. busyTimeoutMs:
    // how long to wait for another program's write to finish.
    JournalState open(bool create, int busyTimeoutMs = 5000);
    JournalState state() const { return state_; }
    bool readable() const {
        return state_ == JournalState::Writable || state_ == JournalState::ReadOnly;
    }
    bool writable() const { return state_ == JournalState::Writable; }
    // Why the journal is read-only or unreadable, one or two sentences; empty
    // when it is missing or writable.
    const std::string& problem() const { return problem_; }
    // Why the last change failed (empty after a success).
    const std::string& error() const { return error_; }
    const std::string& path() const { return path_; }

    // A new entry (its id and changed time are set here); its id, or nullopt
    // with error().
    std::optional<int64_t> add(const JournalEntry& entry);
    // Replaces entry.id's fields, keeping the version before with the time it
    // was replaced. false when there is no such entry or the write failed.
    bool edit(const JournalEntry& entry);
    // Marks the entry deleted (its earlier version kept).
    bool remove(int64_t id);
    // Every entry in time order (then by id); deleted ones when asked for.
    // A read that fails part way (a damaged file) makes the journal
    // read-only with the reason in problem(): what it returns is incomplete.
    std::vector<JournalEntry> entries(bool withDeleted = false);
    // Every entry that is not deleted, in the order of the file, as views
    // valid during the call (for reading a whole journal into a list fast).
    struct EntryView {
        int64_t id;
        DateSerial time;
        JournalMethod method;
        std::string_view from, to, subject, stationNumber, note;
    };
    void forEachEntry(const std::function<void(const EntryView&)>& take);
    // About how many entries forEachEntry gives, for making room: those it
    // will read packed (0 when it cannot be read).
    std::size_t packedEntryCount();
    std::optional<JournalEntry> entry(int64_t id) const;
    // The earlier versions of an entry, oldest first; each one's changed
    // time is when it was written, the next one's when it was replaced.
    std::vector<JournalEntry> history(int64_t id) const;

    // Sets (or with an empty text clears) the note on a Winlink message.
    bool setNote(std::string_view messageId, std::string_view storeKind, std::string_view note);
    std::vector<MessageNote> notes() const;
    // The earlier texts of one message's note, oldest first.
    std::vector<MessageNote> noteHistory(std::string_view messageId,
                                         std::string_view storeKind) const;

    // The station number of every item (in the order given), assigning the
    // next unused numbers, in that order, to those that have none yet. A
    // number once given stays with its item for ever and is never given
    // again. Numbers already given are returned on a read-only journal too
    // (0 for items without one); nullopt with error() when writing failed.
    std::optional<std::vector<int64_t>> stationNumbers(std::span<const std::string> items,
                                                       bool assign);

  private:
    bool openDatabase(bool readOnly, int busyTimeoutMs);
    bool prepareSchema();
    bool checkIntegrity();
    void close();
    void readOnlyBecause(std::string reason);
    // false, with the reason in error_, when the journal may not be written.
    bool readyToWrite();
    bool failed(const std::string& what);
    bool writeVersion(int64_t id);
    void readEnded(int code);
    // The live entries with ids first..last in id order; the last step's code.
    int readRows(const std::function<void(const EntryView&)>& take, int64_t first, int64_t last);
    // Writes the packed form of a chunk of ids (journal_chunks.h), inside the
    // caller's transaction.
    bool packChunk(int64_t chunk);
    void packChunkAfterChange(int64_t id);
    bool packAllChunks();
    // Reads every live entry by chunks; those read from their rows go in
    // unpacked. false when the read failed (see readEnded).
    bool readChunks(const std::function<void(const EntryView&)>& take,
                    std::vector<int64_t>& unpacked);
    void repack(std::span<const int64_t> chunks);

    std::string path_;
    sqlite3* db_ = nullptr;
    JournalState state_ = JournalState::Missing;
    int busyTimeoutMs_ = 0;
    bool chunked_ = false; // the file is of this program's version: its chunks are kept
    std::string problem_;
    std::string error_;
};

// The item a journal entry and a Winlink message are numbered by.
std::string stationNumberItem(int64_t journalId);
std::string stationNumberItem(std::string_view storeKind, std::string_view messageId);

} // namespace corvane
