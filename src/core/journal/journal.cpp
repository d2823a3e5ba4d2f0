/*
 * Keeps journal entries, message notes and station numbers in one SQLite file. Opening it settles
 * whether the journal is missing, unreadable, read-only or writable; the writing methods check
 * that state first and then work in a transaction that is rolled back unless committed. A change
 * to an entry or a note first copies the old row to a table of versions. Entries are also stored
 * packed in chunks by id, and a chunk that is absent or does not unpack is read from its rows.
 * problem_ holds the lasting reason for a lowered state, error_ the reason the latest write
 * failed.
 */
#include "core/journal/journal.h"

#include <sqlite3.h>

#include <algorithm>
#include <utility>

#include "core/datetime/date_serial.h"
#include "core/io/file_system.h"
#include "core/io/own_file.h"
#include "core/io/program_folder_files.h"
#include "core/journal/journal_chunks.h"
#include "core/journal/journal_schema.h"

namespace corvane {

namespace {

// One prepared statement, finalized when it goes.
class Statement {
  public:
    // A failed prepare leaves ok_ false and is not reported here; step then gives SQLITE_ERROR, so
    // callers find out where they check the step.
    Statement(sqlite3* db, std::string_view sql) {
        ok_ = sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr) ==
              SQLITE_OK;
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool ok() const { return ok_; }
    Statement& bind(int i, std::string_view text) {
        // SQLITE_TRANSIENT makes SQLite copy the bytes at once, so the caller's text may go before
        // the step.
        sqlite3_bind_text(stmt_, i, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& bind(int i, int64_t n) {
        sqlite3_bind_int64(stmt_, i, n);
        return *this;
    }
    Statement& bind(int i, double d) {
        sqlite3_bind_double(stmt_, i, d);
        return *this;
    }
    // SQLITE_ROW, SQLITE_DONE or an error.
    int step() { return ok_ ? sqlite3_step(stmt_) : SQLITE_ERROR; }
    sqlite3_stmt* handle() const { return stmt_; }
    // A statement must be reset before it can be bound and run again. Clearing the bindings keeps
    // a value of the last run from slipping into the next.
    void reset() {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
    // Columns count from 0, while the parameters of bind count from 1.
    int64_t integer(int i) const { return sqlite3_column_int64(stmt_, i); }
    double real(int i) const { return sqlite3_column_double(stmt_, i); }
    // The column's bytes, valid until the next step.
    std::string_view view(int i) const {
        // The text is fetched before its size: sqlite3_column_bytes reports the length of the form
        // the column was last converted to.
        const auto* bytes = sqlite3_column_text(stmt_, i);
        return bytes == nullptr
                   ? std::string_view()
                   : std::string_view(reinterpret_cast<const char*>(bytes),
                                      static_cast<std::size_t>(sqlite3_column_bytes(stmt_, i)));
    }
    // Like view, the bytes belong to the statement and go with its next step or reset. An empty
    // blob comes back as a null pointer and gives an empty view.
    std::string_view blob(int i) const {
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(stmt_, i));
        return bytes == nullptr
                   ? std::string_view()
                   : std::string_view(bytes,
                                      static_cast<std::size_t>(sqlite3_column_bytes(stmt_, i)));
    }
    // Copies the bytes, so the result outlives the row; NULL becomes an empty string.
    std::string text(int i) const {
        const auto* bytes = sqlite3_column_text(stmt_, i);
        return bytes == nullptr
                   ? std::string()
                   : std::string(reinterpret_cast<const char*>(bytes),
                                 static_cast<std::size_t>(sqlite3_column_bytes(stmt_, i)));
    }

  private:
    sqlite3_stmt* stmt_ = nullptr;
    bool ok_ = false;
};

// An entry's own fields as ?1 to ?8 and the time of the change as ?9, in the
// order the insert and the update both name them.
Statement& bindEntry(Statement& statement, const JournalEntry& entry) {
    // The time of the change comes from the clock, not from entry.changed, and neither id nor
    // deleted is bound. Number 10 stays free for the id that an update needs.
    return statement.bind(1, entry.time)
        .bind(2, static_cast<int64_t>(entry.direction))
        .bind(3, entry.from)
        .bind(4, entry.to)
        .bind(5, entry.subject)
        .bind(6, static_cast<int64_t>(entry.method))
        .bind(7, entry.stationNumber)
        .bind(8, entry.note)
        .bind(9, currentUtcSerial());
}

// The columns of an entry, in the order entryFrom reads them.
constexpr std::string_view kEntryColumns =
    "id, time, direction, sender, recipient, subject, method, station_number, note, deleted, "
    "changed";

// Reads by position, so a query must name its columns in the order of kEntryColumns. Values
// outside the known range do not fail: a direction other than 1 reads as In, a method out of range
// as Other.
JournalEntry entryFrom(const Statement& row) {
    JournalEntry entry;
    entry.id = row.integer(0);
    entry.time = row.real(1);
    entry.direction = row.integer(2) == 1 ? JournalDirection::Out : JournalDirection::In;
    entry.from = row.text(3);
    entry.to = row.text(4);
    entry.subject = row.text(5);
    const int64_t method = row.integer(6);
    entry.method = method >= 0 && method <= static_cast<int64_t>(JournalMethod::Other)
                       ? static_cast<JournalMethod>(method)
                       : JournalMethod::Other;
    entry.stationNumber = row.text(7);
    entry.note = row.text(8);
    entry.deleted = row.integer(9) != 0;
    entry.changed = row.real(10);
    return entry;
}

// Extended codes carry the basic code in their low 8 bits: SQLITE_BUSY_SNAPSHOT is 517, and 517 &
// 0xFF is 5, SQLITE_BUSY. Without the mask such variants would be taken for other errors.
bool isBusy(int code) {
    return (code & 0xFF) == SQLITE_BUSY || (code & 0xFF) == SQLITE_LOCKED;
}

bool isDamage(int code) {
    return (code & 0xFF) == SQLITE_CORRUPT || (code & 0xFF) == SQLITE_NOTADB;
}

// A file Corvane will write must be its own (own_file.h): a regular file,
// reached without a link, with no other name, outside every message store.
// Checked for the journal and the two files SQLite keeps beside it. Empty
// when all is well; writable is false when the system refuses writing.
std::string ownFileProblem(const std::string& path, bool mustExist, bool& writable) {
    // The two outcomes stay apart: a returned text means that the file must not be used at all,
    // while writable = false with an empty text still allows reading. Files that need not exist
    // pass when they are missing.
    writable = true;
    if (!mustExist && fileKind(path) == FileKind::Missing)
        return {};
    const OwnFile file = openOwnFile(path, OwnFileMode::Append);
    // Closed before the status is looked at, so that no way out of the switch leaves the handle
    // open.
    closeOwnFile(file.handle);
    switch (file.status) {
    case OwnFileStatus::Ok:
        return {};
    case OwnFileStatus::CannotOpen:
        writable = false;
        return {};
    case OwnFileStatus::NotRegular:
    case OwnFileStatus::NotOwn:
        break;
    }
    return path + " is not used: " + file.reason + ".";
}

// Whether the last run left the journal without closing it: SQLite removes
// the write-ahead file when the last connection closes cleanly.
bool endedUncleanly(const std::string& path) {
    return regularFileSize(path + "-wal") > 0;
}

} // namespace

std::string Journal::pathIn(const std::string& programFolder) {
    return ProgramFolder{programFolder}.journalFile();
}

// Entry 12 gives "journal:12". The prefix keeps entries apart from messages in the one table of
// station numbers.
std::string stationNumberItem(int64_t journalId) {
    return "journal:" + std::to_string(journalId);
}

// Gives "kind:id". A store kind of "journal" would share its items with the entries of the
// journal, so that word is taken.
std::string stationNumberItem(std::string_view storeKind, std::string_view messageId) {
    std::string item(storeKind);
    item += ':';
    item += messageId;
    return item;
}

// Keeps the path and touches no file; that waits for open.
Journal::Journal(std::string path) : path_(std::move(path)) {}

Journal::~Journal() {
    close();
}

// sqlite3_close_v2 may be called while a statement is still alive, as in openDatabase's failure
// path: the connection then goes when that statement is finalized. state_ is left alone, so the
// caller sets it.
void Journal::close() {
    if (db_ != nullptr)
        sqlite3_close_v2(db_);
    db_ = nullptr;
}

// Lowers the state from Writable and never raises it: an Unreadable journal stays so. The first
// reason is kept, since later ones often follow from it.
void Journal::readOnlyBecause(std::string reason) {
    if (state_ == JournalState::Writable)
        state_ = JournalState::ReadOnly;
    if (problem_.empty())
        problem_ = std::move(reason);
}

// Every writing method that needs a writable journal asks here first; on refusal the lasting
// reason becomes the error of this write.
bool Journal::readyToWrite() {
    if (writable())
        return true;
    error_ = problem_.empty() ? "The journal " + path_ + " is not open." : problem_;
    return false;
}

// Must run before another SQLite call on the connection, since a ROLLBACK would replace the code
// and message read here. In "return failed(...)" this holds: the call is made before the caller's
// transaction is destroyed. The result is false so that it can be returned directly.
bool Journal::failed(const std::string& what) {
    const int code = db_ != nullptr ? sqlite3_extended_errcode(db_) : SQLITE_ERROR;
    const std::string detail = db_ != nullptr ? sqlite3_errmsg(db_) : "not open";
    if (isBusy(code))
        error_ = "The journal " + path_ + " is in use by another program (" + detail + "); " +
                 what + " was not written. Try again when the other program has finished.";
    else if (isDamage(code))
        error_ = "The journal " + path_ + " is damaged (" + detail + "); " + what +
                 " was not written. Keep a copy of the file and restore it from a backup.";
    else
        error_ = "The journal " + path_ + " could not be written (" + detail + "); " + what +
                 " was not written.";
    // Damage lasts, so further writes are refused with this same text. A busy file or another
    // error leaves the journal writable for a new try.
    if (isDamage(code))
        readOnlyBecause(error_);
    return false;
}

// May be called again: it closes the old connection and clears what was known of it. The file
// checks come before SQLite touches anything, the integrity check before the schema update, so
// that an update is not written into a file found damaged.
JournalState Journal::open(bool create, int busyTimeoutMs) {
    close();
    state_ = JournalState::Missing;
    // Stays false until the schema is known to be current; until then reading uses the rows alone.
    chunked_ = false;
    problem_.clear();
    error_.clear();
    const FileKind kind = fileKind(path_);
    if (kind == FileKind::Missing && !create)
        return state_;
    if (kind != FileKind::Missing && kind != FileKind::Regular) {
        state_ = JournalState::Unreadable;
        problem_ = "The journal " + path_ + " is " + fileKindWords(kind) + ", not a file.";
        return state_;
    }
    if (kind == FileKind::Missing) {
        // The folder has to be there before the checks below try to open a file in it. A path
        // without a separator has no folder part to make.
        const std::size_t slash = path_.find_last_of("/\\");
        if (slash != std::string::npos && !isFolder(path_.substr(0, slash)))
            createFolder(path_.substr(0, slash));
    }
    bool writable = true;
    // One file that refuses writing makes the whole journal read-only, as SQLite needs to write
    // all three. Only the journal itself has to get past the missing-file shortcut.
    for (const std::string& file : {path_, path_ + "-wal", path_ + "-shm"}) {
        bool fileWritable = true;
        std::string problem = ownFileProblem(file, file == path_, fileWritable);
        if (!problem.empty()) {
            state_ = JournalState::Unreadable;
            problem_ = "The journal " + std::move(problem);
            return state_;
        }
        writable = writable && fileWritable;
    }
    if (kind == FileKind::Missing && !writable) {
        state_ = JournalState::Unreadable;
        problem_ = "The journal " + path_ + " could not be made: its folder is not writable.";
        return state_;
    }
    // Looked at before the database is opened, because opening and closing it can change or remove
    // the write-ahead file. A new journal has nothing to check.
    const bool unclean = kind != FileKind::Missing && endedUncleanly(path_);
    if (!openDatabase(!writable, busyTimeoutMs))
        return state_;
    if (!writable)
        readOnlyBecause("The journal " + path_ +
                        " cannot be written (the file is read-only); it is shown, never changed.");
    // The full check reads the whole file, so it is run only after an unclean end. Damage lowers
    // the journal to read-only and opening goes on, so that what is left can be shown.
    if (unclean && !checkIntegrity())
        return state_;
    prepareSchema();
    return state_;
}

// Sets the state itself, and on failure also closes the connection and leaves problem_ filled.
// SQLITE_OPEN_NOMUTEX takes away SQLite's own locking of the connection, so two threads must not
// use it at the same time.
bool Journal::openDatabase(bool readOnly, int busyTimeoutMs) {
    const int flags =
        (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) |
        SQLITE_OPEN_NOFOLLOW | SQLITE_OPEN_NOMUTEX;
    const int code = sqlite3_open_v2(path_.c_str(), &db_, flags, nullptr);
    // A failed open usually still hands back a connection, which holds the message and has to be
    // closed; it is null when there was no memory for it.
    if (code != SQLITE_OK) {
        state_ = JournalState::Unreadable;
        problem_ = "The journal " + path_ + " could not be opened (" +
                   (db_ != nullptr ? sqlite3_errmsg(db_) : sqlite3_errstr(code)) + ").";
        close();
        return false;
    }
    // From here on step returns extended codes, which isBusy and isDamage reduce to the basic
    // ones.
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, busyTimeoutMs);
    busyTimeoutMs_ = busyTimeoutMs;
    state_ = readOnly ? JournalState::ReadOnly : JournalState::Writable;
    // Reading the schema is the first touch of the file: a file that is no
    // database at all fails here.
    Statement version(db_, "PRAGMA user_version");
    if (version.step() != SQLITE_ROW) {
        // Code and text are copied before close, since the message belongs to the connection.
        const int error = sqlite3_extended_errcode(db_);
        const std::string detail = sqlite3_errmsg(db_);
        if (isBusy(error)) {
            // Used for its text; the next line sets the state lower than read-only, as nothing
            // could be read.
            readOnlyBecause("The journal " + path_ + " is in use by another program (" + detail +
                            "); it cannot be read now.");
            state_ = JournalState::Unreadable;
        } else {
            state_ = JournalState::Unreadable;
            problem_ = "The journal " + path_ + " is damaged or not a journal (" + detail +
                       "); it is left as it is. Keep a copy of the file and restore it from a "
                       "backup.";
        }
        close();
        return false;
    }
    // SQLite keeps this setting per connection, so it is needed at each opening.
    sqlite3_exec(db_, "PRAGMA foreign_keys=ON", nullptr, nullptr, nullptr);
    // Switching to WAL writes to the file, so a read-only connection leaves the mode as it finds
    // it.
    if (!readOnly) {
        sqlite3_exec(db_, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
        // A committed entry survives the program being killed or the system
        // stopping.
        sqlite3_exec(db_, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    }
    return true;
}

// A sound file gives the single row "ok", a damaged one a row for each problem. These are joined
// with "; " until the text passes 300 characters, which is enough for a message.
bool Journal::checkIntegrity() {
    Statement check(db_, "PRAGMA integrity_check");
    std::string result;
    for (int code = check.step(); code == SQLITE_ROW; code = check.step()) {
        if (!result.empty())
            result += "; ";
        result += check.text(0);
        if (result.size() > 300)
            break;
    }
    if (result == "ok")
        return true;
    // No row at all means that the check could not run, so SQLite's own message stands in for the
    // result.
    if (result.empty())
        result = sqlite3_errmsg(db_);
    const int code = sqlite3_extended_errcode(db_);
    // A busy file says nothing about damage, so the text does not send the user to a backup.
    if (isBusy(code)) {
        readOnlyBecause("The journal " + path_ + " is in use by another program (" + result +
                        "); it is shown read-only.");
        return true;
    }
    readOnlyBecause("The journal " + path_ + " is damaged (" + result +
                    "); it is shown read-only and may be incomplete. Keep a copy of the file and "
                    "restore it from a backup.");
    return true;
}

// Compares the file's version with the program's: a later one is shown read-only, an equal one is
// ready, an older one is brought up to date. Version 0 is what SQLite reports for a new file.
bool Journal::prepareSchema() {
    Statement read(db_, "PRAGMA user_version");
    const int64_t version = read.step() == SQLITE_ROW ? read.integer(0) : 0;
    // chunked_ stays false here: a later version may pack its chunks differently, so the entries
    // are read from their rows.
    if (version > kJournalSchemaVersion) {
        readOnlyBecause("The journal " + path_ +
                        " was written by a later version of Corvane "
                        "(journal version " +
                        std::to_string(version) + ", this program knows " +
                        std::to_string(kJournalSchemaVersion) + "); it is shown read-only.");
        return true;
    }
    if (version == kJournalSchemaVersion) {
        chunked_ = true;
        return true;
    }
    if (!writable()) {
        // At version 0 there are no tables yet and so nothing to show. An older journal has its
        // rows and stays readable without the update.
        if (version == 0) {
            state_ = JournalState::Unreadable;
            if (problem_.empty())
                problem_ = "The journal " + path_ + " is empty and cannot be written.";
        } else {
            readOnlyBecause("The journal " + path_ + " needs updating and cannot be written.");
        }
        return false;
    }
    // Every step and the new version in one transaction: a file is at one
    // version or the next, never between.
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        failed("the journal's update");
        readOnlyBecause(error_);
        return false;
    }
    const auto steps = journalMigrations();
    bool ok = true;
    // The version is the index of the first step still to run: a file at 1 starts with steps[1], a
    // new file at 0 runs them all. The copy to a string adds the ending null that sqlite3_exec
    // needs.
    for (auto step = static_cast<std::size_t>(version); ok && step < steps.size(); ++step)
        ok = sqlite3_exec(db_, std::string(steps[step]).c_str(), nullptr, nullptr, nullptr) ==
             SQLITE_OK;
    // Packed as the file is updated; a chunk that cannot be is read from
    // its rows (the commit says whether the file took the update).
    if (ok)
        packAllChunks();
    ok = ok &&
         sqlite3_exec(db_, ("PRAGMA user_version=" + std::to_string(kJournalSchemaVersion)).c_str(),
                      nullptr, nullptr, nullptr) == SQLITE_OK;
    if (ok && sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK) {
        chunked_ = true;
        return true;
    }
    // Called before the ROLLBACK, which would replace the error it reports.
    failed("the journal's update");
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    // A new file is left without tables and cannot be read. The test of state_ leaves out damage,
    // which failed has already turned into read-only.
    if (version == 0 && state_ == JournalState::Writable) {
        state_ = JournalState::Unreadable;
        problem_ = error_;
        return false;
    }
    readOnlyBecause(error_);
    return false;
}

namespace {

// BEGIN IMMEDIATE ... COMMIT, rolled back unless committed.
class WriteTransaction {
  public:
    // Declare it before the statements that work in it: locals go in reverse order, so these are
    // finalized before the destructor rolls back.
    explicit WriteTransaction(sqlite3* db) : db_(db) {
        begun_ = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~WriteTransaction() {
        if (begun_ && !committed_)
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    WriteTransaction(const WriteTransaction&) = delete;
    WriteTransaction& operator=(const WriteTransaction&) = delete;
    bool begun() const { return begun_; }
    bool commit() {
        // A COMMIT can fail and leave the transaction open, for instance when the file is busy.
        // committed_ is then false and the destructor rolls back.
        committed_ = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
        return committed_;
    }

  private:
    sqlite3* db_;
    bool begun_ = false;
    bool committed_ = false;
};

} // namespace

// Returns the id that SQLite gave the new entry; entry.id and entry.deleted are not used.
std::optional<int64_t> Journal::add(const JournalEntry& entry) {
    error_.clear();
    if (!readyToWrite())
        return std::nullopt;
    WriteTransaction transaction(db_);
    if (!transaction.begun()) {
        failed("the entry");
        return std::nullopt;
    }
    // Plain ? are numbered as they appear, which gives the 1 to 9 of bindEntry; deleted is a fixed
    // 0 and takes no number.
    Statement insert(db_, "INSERT INTO entries(time, direction, sender, recipient, subject, method,"
                          " station_number, note, deleted, changed) "
                          "VALUES(?, ?, ?, ?, ?, ?, ?, ?, 0, ?)");
    bindEntry(insert, entry);
    if (insert.step() != SQLITE_DONE) {
        failed("the entry");
        return std::nullopt;
    }
    // Read before the packing, which inserts a row of its own and can change the connection's last
    // row id.
    const int64_t id = sqlite3_last_insert_rowid(db_);
    packChunkAfterChange(id);
    if (!transaction.commit()) {
        failed("the entry");
        return std::nullopt;
    }
    return id;
}

// Copies the entry as it stands, so it has to run before the change and in the same transaction.
// Versions count up from 1: with two kept, the next is 3. An unknown id copies no row, which also
// gives false, and the callers tell that from an error by the SQLite code.
bool Journal::writeVersion(int64_t id) {
    Statement keep(db_, "INSERT INTO entry_versions(entry_id, version, time, direction, sender,"
                        " recipient, subject, method, station_number, note, deleted, changed) "
                        "SELECT id, (SELECT COUNT(*) FROM entry_versions WHERE entry_id = ?1) + 1,"
                        " time, direction, sender, recipient, subject, method, station_number,"
                        " note, deleted, changed FROM entries WHERE id = ?1");
    keep.bind(1, id);
    return keep.step() == SQLITE_DONE && sqlite3_changes(db_) == 1;
}

bool Journal::edit(const JournalEntry& entry) {
    error_.clear();
    if (!readyToWrite())
        return false;
    WriteTransaction transaction(db_);
    if (!transaction.begun())
        return failed("the change");
    if (!writeVersion(entry.id)) {
        // The copy ended without an error yet gave no row, so the entry does not exist. This is
        // the caller's mistake and not the file's, so failed is not used.
        if (sqlite3_errcode(db_) == SQLITE_DONE || sqlite3_errcode(db_) == SQLITE_OK) {
            error_ = "The journal has no entry " + std::to_string(entry.id) + ".";
            return false;
        }
        return failed("the change");
    }
    // deleted is not among the columns, so an edit does not bring back a deleted entry.
    Statement update(db_, "UPDATE entries SET time = ?, direction = ?, sender = ?, recipient = ?,"
                          " subject = ?, method = ?, station_number = ?, note = ?, changed = ? "
                          "WHERE id = ?");
    bindEntry(update, entry).bind(10, entry.id);
    if (update.step() != SQLITE_DONE)
        return failed("the change");
    // Packed inside the transaction, so that the row and its packed form are committed together or
    // not at all.
    packChunkAfterChange(entry.id);
    if (!transaction.commit())
        return failed("the change");
    return true;
}

// Marks the entry and keeps its row, so its id and history remain. Removing it a second time
// succeeds too and keeps one more version.
bool Journal::remove(int64_t id) {
    error_.clear();
    if (!readyToWrite())
        return false;
    WriteTransaction transaction(db_);
    if (!transaction.begun())
        return failed("the deletion");
    if (!writeVersion(id)) {
        if (sqlite3_errcode(db_) == SQLITE_DONE || sqlite3_errcode(db_) == SQLITE_OK) {
            error_ = "The journal has no entry " + std::to_string(id) + ".";
            return false;
        }
        return failed("the deletion");
    }
    Statement mark(db_, "UPDATE entries SET deleted = 1, changed = ? WHERE id = ?");
    mark.bind(1, currentUtcSerial()).bind(2, id);
    if (mark.step() != SQLITE_DONE)
        return failed("the deletion");
    // The new packed form leaves the entry out, because readRows skips those marked deleted.
    packChunkAfterChange(id);
    if (!transaction.commit())
        return failed("the deletion");
    return true;
}

// Takes the code that ended a loop over rows. Anything but SQLITE_DONE means the result is cut
// short: what was read is still handed out, but the journal is no longer written.
void Journal::readEnded(int code) {
    if (code == SQLITE_DONE)
        return;
    const std::string detail = sqlite3_errmsg(db_);
    if (isBusy(code))
        readOnlyBecause("The journal " + path_ + " is in use by another program (" + detail +
                        "); what it holds could not all be read.");
    else
        readOnlyBecause("The journal " + path_ + " is damaged (" + detail +
                        "); what it holds could not all be read. Keep a copy of the file and "
                        "restore it from a backup.");
}

std::vector<JournalEntry> Journal::entries(bool withDeleted) {
    std::vector<JournalEntry> entries;
    if (!readable())
        return entries;
    // Read in the order of the file and sorted here: a walk in time order
    // through the index would visit the table's pages out of order.
    Statement rows(db_, "SELECT " + std::string(kEntryColumns) + " FROM entries" +
                            (withDeleted ? "" : " WHERE deleted = 0"));
    int code = rows.step();
    for (; code == SQLITE_ROW; code = rows.step())
        entries.push_back(entryFrom(rows));
    readEnded(code);
    // The id decides between equal times, so entries of the same moment keep one fixed order from
    // call to call.
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        return a.time < b.time || (a.time == b.time && a.id < b.id);
    });
    return entries;
}

namespace {

// The order differs from kEntryColumns (method comes third, direction is left out), so these rows
// go to viewOf and not to entryFrom.
constexpr std::string_view kViewColumns =
    "SELECT id, time, method, sender, recipient, subject, station_number, note FROM entries";

// The chunks that hold entries, in order, found by seeking the next id: one
// lookup a chunk, however sparse the ids.
class ChunkWalk {
  public:
    explicit ChunkWalk(sqlite3* db)
        : next_(db, "SELECT id FROM entries WHERE id >= ? ORDER BY id LIMIT 1") {}
    // SQLITE_ROW with the next chunk, SQLITE_DONE after the last, or an error.
    int step(int64_t& chunk) {
        // Each call jumps past the chunk found before. If chunks held 100 ids from 0 and the next
        // id were 250, it would give chunk 2 and go on from 300. Deleted entries count as well,
        // since the query does not filter them.
        if (done_)
            return SQLITE_DONE;
        next_.reset();
        next_.bind(1, from_);
        const int code = next_.step();
        if (code != SQLITE_ROW)
            return code;
        chunk = journalChunkOf(next_.integer(0));
        // The last possible chunk ends at INT64_MAX, where adding 1 would overflow, so the walk
        // stops by a flag.
        done_ = journalChunkLast(chunk) == INT64_MAX;
        if (!done_)
            from_ = journalChunkLast(chunk) + 1;
        return SQLITE_ROW;
    }

  private:
    Statement next_;
    int64_t from_ = INT64_MIN;
    bool done_ = false;
};

// The texts are views into the current row and go with the next step; whoever keeps them has to
// copy them.
Journal::EntryView viewOf(const Statement& row) {
    const int64_t method = row.integer(2);
    return {row.integer(0),
            row.real(1),
            method >= 0 && method <= static_cast<int64_t>(JournalMethod::Other)
                ? static_cast<JournalMethod>(method)
                : JournalMethod::Other,
            row.view(3),
            row.view(4),
            row.view(5),
            row.view(6),
            row.view(7)};
}

} // namespace

// Both ends are included and deleted entries are skipped. The last code is returned without
// judging it, because a caller that is packing must not make the journal read-only over it.
int Journal::readRows(const std::function<void(const EntryView&)>& take, int64_t first,
                      int64_t last) {
    Statement rows(db_, std::string(kViewColumns) +
                            " WHERE id >= ? AND id <= ? AND deleted = 0 ORDER BY id");
    rows.bind(1, first).bind(2, last);
    int code = rows.step();
    for (; code == SQLITE_ROW; code = rows.step())
        take(viewOf(rows));
    return code;
}

// The chunks in order, each from its packed form when that reads back whole,
// otherwise from its rows. The chunks that hold entries are found by seeking
// the next id, one lookup a chunk.
void Journal::forEachEntry(const std::function<void(const EntryView&)>& take) {
    if (!readable())
        return;
    // Without current chunks, a single query over the whole range of ids does the work.
    if (!chunked_) {
        readEnded(readRows(take, INT64_MIN, INT64_MAX));
        return;
    }
    std::vector<int64_t> unpacked;
    // Packing waits until readChunks has returned and its statements are finalized, so no read of
    // its own is open when the write starts. After an incomplete read nothing is packed.
    if (readChunks(take, unpacked) && !unpacked.empty() && writable())
        repack(unpacked);
}

// Walks two lists side by side, both in order of chunk: those that hold entries and those that are
// packed. Returns true if everything was read; unpacked then names the chunks taken from rows.
bool Journal::readChunks(const std::function<void(const EntryView&)>& take,
                         std::vector<int64_t>& unpacked) {
    ChunkWalk walk(db_);
    Statement packed(db_, "SELECT chunk, packed FROM entry_chunks ORDER BY chunk");
    // An error here is not passed on: packedCode is then no longer SQLITE_ROW, and the remaining
    // chunks come from their rows.
    int packedCode = packed.step();
    std::vector<EntryView> views;
    int64_t chunk = 0;
    int code = walk.step(chunk);
    for (; code == SQLITE_ROW; code = walk.step(chunk)) {
        // Passes over packed chunks that have no entries. With entries in chunks 0, 2 and 5 and
        // packed forms of 0, 1 and 5, form 1 is skipped and chunk 2 is read from its rows.
        while (packedCode == SQLITE_ROW && packed.integer(0) < chunk)
            packedCode = packed.step();
        if (packedCode == SQLITE_ROW && packed.integer(0) == chunk &&
            unpackJournalChunk(packed.blob(1), chunk, views)) {
            // The views are handed out before packed moves on, since its blob is valid only until
            // the next step.
            for (const EntryView& view : views)
                take(view);
            continue;
        }
        code = readRows(take, journalChunkFirst(chunk), journalChunkLast(chunk));
        if (code != SQLITE_DONE)
            break;
        unpacked.push_back(chunk);
    }
    readEnded(code);
    return code == SQLITE_DONE;
}

// Chunks dropped by a change made elsewhere (another tool, an interrupted
// update) are packed again after they were read from their rows, when
// nobody else is writing; otherwise they wait for another read.
void Journal::repack(std::span<const int64_t> chunks) {
    // With a timeout of 0 a busy file fails at once, so a read is not held up by this extra work.
    sqlite3_busy_timeout(db_, 0);
    {
        // The inner block makes the rollback happen before the timeout is restored. One chunk that
        // fails drops the whole batch, and error_ stays untouched because the reading itself
        // succeeded.
        WriteTransaction transaction(db_);
        bool ok = transaction.begun();
        for (const int64_t chunk : chunks)
            ok = ok && packChunk(chunk);
        if (ok)
            transaction.commit();
    }
    sqlite3_busy_timeout(db_, busyTimeoutMs_);
}

std::size_t Journal::packedEntryCount() {
    if (!readable() || !chunked_)
        return 0;
    // total gives 0.0 for an empty table where sum would give NULL; its result is a floating
    // number, hence real.
    Statement sum(db_, "SELECT total(count) FROM entry_chunks");
    return sum.step() == SQLITE_ROW ? static_cast<std::size_t>(sum.real(0)) : 0;
}

// Reads the chunk's rows and replaces its packed form. Callers hold a write transaction, so the
// rows cannot change between the reading and the storing. A chunk with only deleted entries is
// stored with a count of 0.
bool Journal::packChunk(int64_t chunk) {
    JournalChunkWriter writer;
    if (readRows([&writer](const EntryView& view) { writer.add(view); }, journalChunkFirst(chunk),
                 journalChunkLast(chunk)) != SQLITE_DONE)
        return false;
    Statement keep(db_,
                   "INSERT OR REPLACE INTO entry_chunks(chunk, count, packed) VALUES(?, ?, ?)");
    keep.bind(1, chunk).bind(2, static_cast<int64_t>(writer.count()));
    // SQLITE_STATIC makes no copy, so the packed bytes have to stay in place until the step is
    // done. writer is declared before keep and outlives it.
    sqlite3_bind_blob64(keep.handle(), 3, writer.packed().data(), writer.packed().size(),
                        SQLITE_STATIC);
    return keep.step() == SQLITE_DONE;
}

// Called after the change and before the commit, so that it reads the new rows.
void Journal::packChunkAfterChange(int64_t id) {
    // The change's trigger dropped the chunk: a chunk that cannot be packed
    // again stays dropped and is read from its rows. Whether the change
    // itself was written, the commit says.
    packChunk(journalChunkOf(id));
}

// Stops at the first chunk that fails; the ones before it stay packed, and forEachEntry packs the
// rest after a later read.
bool Journal::packAllChunks() {
    ChunkWalk walk(db_);
    int64_t chunk = 0;
    int code = walk.step(chunk);
    for (; code == SQLITE_ROW; code = walk.step(chunk))
        if (!packChunk(chunk))
            return false;
    return code == SQLITE_DONE;
}

// Finds deleted entries too, with their mark set. No value means either that there is no such
// entry or that it could not be read.
std::optional<JournalEntry> Journal::entry(int64_t id) const {
    if (!readable())
        return std::nullopt;
    Statement row(db_, "SELECT " + std::string(kEntryColumns) + " FROM entries WHERE id = ?");
    row.bind(1, id);
    if (row.step() != SQLITE_ROW)
        return std::nullopt;
    return entryFrom(row);
}

// The earlier states, oldest first, without the current one: an entry edited twice has two, one
// never changed has none. entry_id stands where entryFrom expects the id.
std::vector<JournalEntry> Journal::history(int64_t id) const {
    std::vector<JournalEntry> versions;
    if (!readable())
        return versions;
    Statement rows(db_, "SELECT entry_id, time, direction, sender, recipient, subject, method,"
                        " station_number, note, deleted, changed FROM entry_versions "
                        "WHERE entry_id = ? ORDER BY version");
    rows.bind(1, id);
    while (rows.step() == SQLITE_ROW)
        versions.push_back(entryFrom(rows));
    return versions;
}

bool Journal::setNote(std::string_view messageId, std::string_view storeKind,
                      std::string_view note) {
    error_.clear();
    if (!readyToWrite())
        return false;
    WriteTransaction transaction(db_);
    if (!transaction.begun())
        return failed("the note");
    // Without an earlier note this copies no row and still ends with SQLITE_DONE, which is no
    // error here, unlike in writeVersion.
    Statement keep(db_, "INSERT INTO message_note_versions(message_id, store_kind, note, changed) "
                        "SELECT message_id, store_kind, note, changed FROM message_notes "
                        "WHERE message_id = ? AND store_kind = ?");
    keep.bind(1, messageId).bind(2, storeKind);
    if (keep.step() != SQLITE_DONE)
        return failed("the note");
    // An empty note deletes the row, and the text it had stays in the versions. The DELETE has two
    // parameters, so 3 and 4 are bound only for a text.
    Statement write(db_, note.empty()
                             ? "DELETE FROM message_notes WHERE message_id = ?1 AND store_kind = ?2"
                             : "INSERT OR REPLACE INTO message_notes(message_id, store_kind, note,"
                               " changed) VALUES(?1, ?2, ?3, ?4)");
    write.bind(1, messageId).bind(2, storeKind);
    if (!note.empty())
        write.bind(3, note).bind(4, currentUtcSerial());
    // The commit is tried only after the write succeeded; otherwise the destructor rolls back the
    // kept version as well.
    if (write.step() != SQLITE_DONE || !transaction.commit())
        return failed("the note");
    return true;
}

std::vector<MessageNote> Journal::notes() const {
    std::vector<MessageNote> notes;
    if (!readable())
        return notes;
    Statement rows(db_, "SELECT message_id, store_kind, note, changed FROM message_notes "
                        "ORDER BY message_id, store_kind");
    while (rows.step() == SQLITE_ROW)
        notes.push_back({rows.text(0), rows.text(1), rows.text(2), rows.real(3)});
    return notes;
}

// The earlier notes in the order they were replaced; the current one is given by notes.
std::vector<MessageNote> Journal::noteHistory(std::string_view messageId,
                                              std::string_view storeKind) const {
    std::vector<MessageNote> notes;
    if (!readable())
        return notes;
    Statement rows(db_, "SELECT message_id, store_kind, note, changed FROM message_note_versions "
                        "WHERE message_id = ? AND store_kind = ? ORDER BY rowid");
    rows.bind(1, messageId).bind(2, storeKind);
    while (rows.step() == SQLITE_ROW)
        notes.push_back({rows.text(0), rows.text(1), rows.text(2), rows.real(3)});
    return notes;
}

// Gives one number for each item, in the same order, with 0 for an item that has none. No value is
// returned only when writing fails; on a read-only journal assign has no effect and known numbers
// are still found.
std::optional<std::vector<int64_t>> Journal::stationNumbers(std::span<const std::string> items,
                                                            bool assign) {
    error_.clear();
    std::vector<int64_t> numbers(items.size(), 0);
    if (!readable())
        return numbers;
    const bool write = assign && writable();
    std::optional<WriteTransaction> transaction;
    if (write) {
        // Begun before the first lookup, so that another program cannot number an item between the
        // search and the insert.
        transaction.emplace(db_);
        if (!transaction->begun()) {
            failed("the station numbers");
            return std::nullopt;
        }
    }
    Statement find(db_, "SELECT number FROM station_numbers WHERE item = ?");
    Statement give(db_, "INSERT INTO station_numbers(item) VALUES(?)");
    for (std::size_t i = 0; i < items.size(); ++i) {
        find.reset();
        find.bind(1, items[i]);
        // An item given twice is found here the second time, since the connection sees its own
        // uncommitted insert: if x is new and gets 8, the items x, x give 8, 8.
        if (find.step() == SQLITE_ROW) {
            numbers[i] = find.integer(0);
            continue;
        }
        if (!write)
            continue;
        give.reset();
        give.bind(1, items[i]);
        if (give.step() != SQLITE_DONE) {
            failed("the station numbers");
            return std::nullopt;
        }
        // The insert names no number: the new row's id is the number, so the column has to be the
        // table's row id.
        numbers[i] = sqlite3_last_insert_rowid(db_);
    }
    // If this fails no number is handed out, as all those given in this call are rolled back
    // together.
    if (write && !transaction->commit()) {
        failed("the station numbers");
        return std::nullopt;
    }
    return numbers;
}

} // namespace corvane
