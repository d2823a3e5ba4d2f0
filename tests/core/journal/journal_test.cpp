/*
 * Drives the station journal through its public calls on SQLite files in temporary folders, and
 * checks the files behind its back with plain SQL and raw bytes. Most tests write through one
 * Journal object, let it close, and open the same path with another, so that what is checked comes
 * from the file and not from memory. Small helpers build entries, run SQL as a second program
 * would, join messages with journal entries into one sorted list, and turn two ways of reading the
 * journal into comparable text. Each test has its own folder, but steps inside a test build on the
 * rows and ids left by earlier steps.
 */
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "core/journal/journal.h"
#include "core/journal/journal_list.h"
#include "core/journal/journal_schema.h"
#include "core/store/message_order.h"
#include "temp_folder.h"

namespace corvane {
namespace {

using testing::readFile;
using testing::TempFolder;
using testing::writeFile;

// Fills only what the tests need; id, note and station number keep their defaults, and callers
// change single fields afterwards, such as method and direction for a phone call.
JournalEntry voiceCall(DateSerial time, std::string subject) {
    JournalEntry entry;
    entry.time = time;
    entry.direction = JournalDirection::In;
    entry.from = "EOC NET";
    entry.to = "N0CALL";
    entry.subject = std::move(subject);
    entry.method = JournalMethod::Voice;
    return entry;
}

// Counted in seconds: 63909000000 / 86400 is 739687.5, a whole number of days and a half. kNoon +
// 60 is therefore one minute later.
constexpr DateSerial kNoon = 63909000000.0; // some day, 12:00 UTC

// Runs SQL on a file directly, as another program would.
void runSql(const std::string& path, const std::string& sql) {
    // The ASSERT macros leave only this function, not the calling test, which goes on with the
    // failure recorded.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* message = nullptr;
    const int code = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
    // The text belongs to SQLite, so it is copied before sqlite3_free. The result code is asserted
    // only after the close, so a failed statement does not leave the connection, and any lock it
    // has, behind.
    const std::string text = message != nullptr ? message : "";
    sqlite3_free(message);
    sqlite3_close(db);
    ASSERT_EQ(code, SQLITE_OK) << text;
}

// The first column of the first row of a query, as text.
std::string sqlValue(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    // Stays empty when the file cannot be opened, the query fails, there is no row, or the column
    // is NULL; a caller cannot tell these apart.
    std::string value;
    if (sqlite3_open(path.c_str(), &db) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW && sqlite3_column_text(statement, 0) != nullptr)
            value = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        // The column text is valid only until here, which is why it is copied into value first.
        // Finalizing a null statement does nothing, and the connection can close only once its
        // statements are finalized.
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return value;
}

TEST(Journal, ReadingRunMakesNoFileAndWritingRunMakesOne) {
    TempFolder home;
    const std::string path = Journal::pathIn(home.path());
    Journal reading(path);
    // false means that a missing file is not to be made. This has to run before the writing
    // journal below, which creates the file at the same path.
    EXPECT_EQ(reading.open(false), JournalState::Missing);
    EXPECT_TRUE(reading.entries().empty());
    EXPECT_FALSE(std::filesystem::exists(home.path() + "Data"));

    Journal writing(path);
    ASSERT_EQ(writing.open(true), JournalState::Writable) << writing.problem();
    EXPECT_TRUE(std::filesystem::is_regular_file(path));
}

TEST(Journal, EditsKeepEarlierVersionsAndDeleteOnlyMarks) {
    TempFolder home;
    const std::string path = Journal::pathIn(home.path());
    int64_t first = 0;
    int64_t second = 0;
    {
        Journal journal(path);
        ASSERT_EQ(journal.open(true), JournalState::Writable);
        first = journal.add(voiceCall(kNoon + 60, "Shelter open")).value();
        JournalEntry phone = voiceCall(kNoon, "Water request");
        phone.method = JournalMethod::Phone;
        phone.direction = JournalDirection::Out;
        phone.note = "called back 12:10";
        second = journal.add(phone).value();

        // The edit starts from a copy of the stored entry, so its id and the other fields stay as
        // they are and only the subject differs.
        JournalEntry changed = *journal.entry(first);
        changed.subject = "Shelter open, 40 cots";
        ASSERT_TRUE(journal.edit(changed)) << journal.error();
        ASSERT_TRUE(journal.remove(second));
        // Only the id is changed, to one that was never given out, so the refusal can come from
        // nothing else in the entry.
        changed.id = 999;
        EXPECT_FALSE(journal.edit(changed));
        EXPECT_NE(journal.error().find("no entry 999"), std::string::npos);
    }
    // Everything is there for the next run.
    Journal journal(path);
    // The state is Writable although false was passed: the argument decides whether a missing file
    // is created, not whether an existing one may be changed.
    ASSERT_EQ(journal.open(false), JournalState::Writable);
    const auto shown = journal.entries();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].subject, "Shelter open, 40 cots");
    const auto all = journal.entries(true);
    ASSERT_EQ(all.size(), 2u);
    // The phone call was added second but is timed at kNoon, a minute before the first entry, so
    // order by time differs here from order by id.
    EXPECT_EQ(all[0].id, second); // time order
    EXPECT_TRUE(all[0].deleted);
    EXPECT_EQ(all[0].method, JournalMethod::Phone);
    EXPECT_EQ(all[0].direction, JournalDirection::Out);
    EXPECT_EQ(all[0].note, "called back 12:10");

    const auto history = journal.history(first);
    // History holds replaced versions only: one edit gives one row with the old subject, and the
    // current text is not among them.
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(history[0].subject, "Shelter open");
    // Less or equal, because both changes may fall on the same clock value.
    EXPECT_LE(history[0].changed, shown[0].changed);
    const auto deletedHistory = journal.history(second);
    ASSERT_EQ(deletedHistory.size(), 1u);
    // Marking an entry as deleted also stores the version before it, which still has the mark
    // unset.
    EXPECT_FALSE(deletedHistory[0].deleted);
}

// A note belongs to the pair of message id and store kind: the same id under "rms" and "pat" has
// two notes, each with its own history.
TEST(Journal, NotesOnMessagesKeepTheirEarlierTexts) {
    TempFolder home;
    Journal journal(Journal::pathIn(home.path()));
    ASSERT_EQ(journal.open(true), JournalState::Writable);
    ASSERT_TRUE(journal.setNote("ABCDEF123456", "rms", "passed to logistics"));
    ASSERT_TRUE(journal.setNote("ABCDEF123456", "rms", "passed to logistics; answered"));
    ASSERT_TRUE(journal.setNote("ABCDEF123456", "pat", "other store"));
    auto notes = journal.notes();
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[1].storeKind, "rms");
    EXPECT_EQ(notes[1].note, "passed to logistics; answered");
    const auto history = journal.noteHistory("ABCDEF123456", "rms");
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(history[0].note, "passed to logistics");
    // An empty text takes the note out of notes(), leaving the "rms" one, while the text it
    // replaced, "other store", moves into the history.
    ASSERT_TRUE(journal.setNote("ABCDEF123456", "pat", ""));
    EXPECT_EQ(journal.notes().size(), 1u);
    EXPECT_EQ(journal.noteHistory("ABCDEF123456", "pat").size(), 1u);
}

// A store of two messages with the journal's entries, sorted by time.
MessageList listWith(Journal& journal, std::vector<std::pair<std::string, DateSerial>> messages) {
    // Messages may be passed in any order, since the list is sorted after the journal's entries
    // have joined it. No recipients are added, so firstRecipient points at the end of the
    // recipient storage.
    MessageList list;
    for (const auto& [id, time] : messages) {
        MessageEntry& entry = list.addEntry(id, "W1AW", "Winlink " + id);
        entry.dateTime = time;
        entry.folder = FolderFlag::Inbox;
        entry.firstRecipient = static_cast<uint32_t>(list.recipientStorage().size());
    }
    addJournalEntries(list, journal, StoreKind::RmsExpress);
    sortMessageList(list, SortByDateTime);
    return list;
}

// Tells a listed entry without a number, which gives an empty string, from an id that is not in
// the list, which gives "(absent)". The check on a deleted entry needs that difference.
std::string numberOf(const MessageList& list, std::string_view id) {
    for (const MessageEntry& entry : list)
        if (entry.messageId() == id) {
            const EntryAnnotation* annotation = list.annotation(entry);
            return annotation == nullptr ? "" : annotation->stationNumber;
        }
    return "(absent)";
}

TEST(Journal, StationNumbersFollowTimeOnceAndStayForEver) {
    TempFolder home;
    const std::string path = Journal::pathIn(home.path());
    MessageFilter all;
    all.folderMask = 0xFF;
    {
        Journal journal(path);
        ASSERT_EQ(journal.open(true), JournalState::Writable);
        journal.add(voiceCall(kNoon + 120, "Voice in between"));
        JournalEntry byHand = voiceCall(kNoon + 300, "Numbered by hand");
        byHand.stationNumber = "R-17";
        journal.add(byHand);
        // MSGB is passed before MSGA on purpose. By time the list runs MSGA (+60), Journal-1
        // (+120), MSGB (+180), Journal-2 (+300), and the numbers 1 to 3 follow that order; the
        // entry numbered by hand keeps R-17 and uses up none of them.
        MessageList list = listWith(journal, {{"MSGB", kNoon + 180}, {"MSGA", kNoon + 60}});
        std::string error;
        ASSERT_TRUE(numberStations(list, journal, all, StoreKind::RmsExpress, "EOC-", error));
        EXPECT_EQ(numberOf(list, "MSGA"), "EOC-1");
        EXPECT_EQ(numberOf(list, "Journal-1"), "EOC-2");
        EXPECT_EQ(numberOf(list, "MSGB"), "EOC-3");
        EXPECT_EQ(numberOf(list, "Journal-2"), "R-17");
    }
    // The next run, with a message that arrived meanwhile but is older than
    // all of them, and one entry deleted: nothing moves, nothing is reused.
    Journal journal(path);
    ASSERT_EQ(journal.open(false), JournalState::Writable);
    // Id 1 is the "Voice in between" entry, which holds EOC-2. It leaves the list, but its number
    // must not be given to another entry.
    ASSERT_TRUE(journal.remove(1));
    journal.add(voiceCall(kNoon + 400, "Later voice"));
    MessageList list =
        listWith(journal, {{"MSGB", kNoon + 180}, {"MSGA", kNoon + 60}, {"OLDER", kNoon}});
    std::string error;
    ASSERT_TRUE(numberStations(list, journal, all, StoreKind::RmsExpress, "EOC-", error));
    // The oldest of all still gets the next free number, because 1 to 3 were given out in the
    // first run. Only the entries without a number, OLDER and then Journal-3, are numbered in time
    // order.
    EXPECT_EQ(numberOf(list, "OLDER"), "EOC-4");
    EXPECT_EQ(numberOf(list, "MSGA"), "EOC-1");
    EXPECT_EQ(numberOf(list, "MSGB"), "EOC-3");
    EXPECT_EQ(numberOf(list, "Journal-1"), "(absent)");
    EXPECT_EQ(numberOf(list, "Journal-3"), "EOC-5");
}

// What a whole-journal read gives, by id: it must always equal the entries
// themselves (entries() reads the table row by row).
std::vector<std::string> readWhole(Journal& journal) {
    // The views are copied into strings inside the callback. Rows are kept in the order they
    // arrive, so a comparison with readByRows also demands that forEachEntry goes by ascending id.
    std::vector<std::string> seen;
    journal.forEachEntry([&seen](const Journal::EntryView& view) {
        seen.push_back(std::to_string(view.id) + "|" + std::to_string(view.time) + "|" +
                       std::to_string(static_cast<int>(view.method)) + "|" +
                       std::string(view.from) + "|" + std::string(view.to) + "|" +
                       std::string(view.subject) + "|" + std::string(view.stationNumber) + "|" +
                       std::string(view.note));
    });
    return seen;
}

std::vector<std::string> readByRows(Journal& journal) {
    // Entries marked as deleted are left out, so the whole read must skip them too. They come in
    // time order and are sorted by id to match readWhole; both functions must join the same fields
    // in the same way.
    auto entries = journal.entries();
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return a.id < b.id; });
    std::vector<std::string> seen;
    for (const JournalEntry& e : entries)
        seen.push_back(std::to_string(e.id) + "|" + std::to_string(e.time) + "|" +
                       std::to_string(static_cast<int>(e.method)) + "|" + e.from + "|" + e.to +
                       "|" + e.subject + "|" + e.stationNumber + "|" + e.note);
    return seen;
}

TEST(Journal, VersionOneFileIsMigratedWithItsEntries) {
    TempFolder home;
    const std::string path = Journal::pathIn(home.path());
    std::filesystem::create_directories(home.path() + "Data");
    runSql(path, std::string(journalMigrations()[0]) +
                     "PRAGMA user_version=1;"
                     "INSERT INTO entries(time, direction, sender, recipient, subject, method, "
                     "note, deleted, changed) VALUES(63909000000, 1, 'N0CALL', 'RED CROSS', "
                     "'Cots', 1, 'urgent', 0, 63909000000);");
    Journal journal(path);
    ASSERT_EQ(journal.open(false), JournalState::Writable) << journal.problem();
    EXPECT_EQ(sqlValue(path, "PRAGMA user_version"), std::to_string(kJournalSchemaVersion));
    EXPECT_EQ(sqlValue(path, "SELECT count FROM entry_chunks"), "1"); // packed as it was updated
    EXPECT_EQ(readWhole(journal), readByRows(journal));
    auto entries = journal.entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].to, "RED CROSS");
    EXPECT_EQ(entries[0].method, JournalMethod::Phone);
    EXPECT_EQ(entries[0].stationNumber, "");
    // The station number was not part of the inserted row and read as empty; setting it shows that
    // a migrated entry can be edited and that its old version goes into the history.
    entries[0].stationNumber = "7";
    ASSERT_TRUE(journal.edit(entries[0])) << journal.error();
    EXPECT_EQ(journal.history(entries[0].id).size(), 1u);
}

// The journal's packed chunks never show anything but the entries: after
// changes made by Corvane, by another program, across the chunks' edges, and
// with a chunk damaged.
TEST(Journal, WholeReadsAlwaysShowTheEntriesThemselves) {
    TempFolder home;
    const std::string path = Journal::pathIn(home.path());
    {
        Journal journal(path);
        ASSERT_EQ(journal.open(true), JournalState::Writable);
        for (int i = 0; i < 3; ++i)
            journal.add(voiceCall(kNoon + 60 * i, "Entry " + std::to_string(i)));
    }
    // make runs on a journal that is already open, so a change made by SQL reaches the file while
    // this program has it in use.
    struct Change {
        const char* name;
        std::function<void(Journal&)> make;
    };
    // The text is captured by value because the returned function outlives this call; the path may
    // be a reference since it lives as long as the test.
    const auto sql = [&path](std::string text) {
        return [&path, text](Journal&) { runSql(path, text); };
    };
    // The changes add up on one file, so their order matters. A chunk covers 1024 ids, numbered id
    // >> 10: 1023 falls in chunk 0, 1024 in chunk 1 and -5 in chunk -1. The entry added after them
    // keeps chunk 1 in use once 1024 is deleted, so the last change still has a chunk to renumber.
    const Change changes[] = {
        {"nothing", [](Journal&) {}},
        {"an edit",
         [](Journal& j) {
             JournalEntry e = *j.entry(2);
             e.subject = "Edited";
             e.note = "with a note";
             ASSERT_TRUE(j.edit(e));
         }},
        {"a deletion", [](Journal& j) { ASSERT_TRUE(j.remove(1)); }},
        {"entries at a chunk's edges, written elsewhere",
         sql("INSERT INTO entries(id, time, direction, sender, recipient, subject, method, "
             "changed) VALUES (1023, 1, 0, 'A', 'B', 'last of the first', 2, 1), "
             "(1024, 2, 0, 'A', 'B', 'first of the second', 3, 1), "
             "(-5, 3, 0, 'A', 'B', 'below zero', 9, 1)")},
        {"an added entry after them", [](Journal& j) { j.add(voiceCall(kNoon, "After")); }},
        {"an edit made elsewhere", sql("UPDATE entries SET subject = 'Changed elsewhere' "
                                       "WHERE id = 3")},
        {"a deletion made elsewhere", sql("DELETE FROM entries WHERE id = 1024")},
        {"a damaged chunk", sql("UPDATE entry_chunks SET packed = substr(packed, 1, 20) "
                                "WHERE chunk = 0")},
        {"a chunk of other ids", sql("UPDATE entry_chunks SET chunk = 7 WHERE chunk = 1")},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        Journal journal(path);
        ASSERT_EQ(journal.open(false), JournalState::Writable);
        change.make(journal);
        EXPECT_EQ(readWhole(journal), readByRows(journal));
        // And again once what was read from the rows was packed anew.
        Journal again(path);
        // Opened while the first journal is still open, so it has to rely on what the file holds
        // now.
        ASSERT_EQ(again.open(false), JournalState::Writable);
        EXPECT_EQ(readWhole(again), readByRows(again));
        // Each chunk number that some entry falls in must have its packed row again. Rows for
        // numbers without entries, such as the 7 set by the last change, are not counted.
        EXPECT_EQ(sqlValue(path, "SELECT count(*) FROM entry_chunks "
                                 "WHERE chunk IN (SELECT id >> 10 FROM entries)"),
                  sqlValue(path, "SELECT count(DISTINCT id >> 10) FROM entries"));
    }
}

// Files the journal cannot write: each is reported, shown when it can be
// read, never emptied and never changed.
TEST(Journal, TroubledFilesAreReportedAndLeftAlone) {
    struct Case {
        const char* name;
        JournalState state;
        const char* problem; // part of problem()
        int entriesShown;    // 1 shown, 0 none, -1 as far as they can be read
    };
    const Case cases[] = {
        {"newer", JournalState::ReadOnly, "later version of Corvane", 1},
        {"garbage", JournalState::Unreadable, "damaged or not a journal", 0},
        {"damaged after an unclean end", JournalState::ReadOnly, "is damaged", -1},
        {"read-only", JournalState::ReadOnly, "read-only", 1},
        {"link", JournalState::Unreadable, "link", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder home;
        const std::string path = Journal::pathIn(home.path());
        {
            Journal journal(path);
            ASSERT_EQ(journal.open(true), JournalState::Writable);
            journal.add(voiceCall(kNoon, "Entry"));
        }
        // Enough entries for several pages, in one transaction.
        runSql(path, "INSERT INTO entries(time, direction, sender, recipient, subject, method, "
                     "changed) SELECT time + 60 * x.n, 0, sender, recipient, "
                     "printf('%.200c', 'x'), 0, changed FROM entries, (WITH RECURSIVE "
                     "c(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM c WHERE n < 100) "
                     "SELECT n FROM c) AS x");
        const std::string name = c.name;
        // The file whose bytes are compared at the end. The journal is always opened by path; the
        // two differ only in the link case.
        std::string target = path;
        if (name == "newer") {
            runSql(path, "PRAGMA user_version=99");
        } else if (name == "garbage") {
            writeFile(path, std::string(8192, 'x'));
        } else if (name == "damaged after an unclean end") {
            // Overwrites bytes 4104 to 6095, which with 4096-byte pages lie in the second page.
            // The first page stays whole, so the file is still recognised as a database, unlike
            // the garbage case. The size check makes sure that there are pages to damage.
            std::string bytes = readFile(path);
            ASSERT_GT(bytes.size(), 12000u);
            for (std::size_t i = 4096 + 8; i < 4096 + 2000; ++i)
                bytes[i] = '\x5A';
            writeFile(path, bytes);
            // A -wal file left beside the database is what SQLite leaves after a run that did not
            // close it.
            writeFile(path + "-wal", std::string(100, '\0'));
        } else if (name == "read-only") {
            std::filesystem::permissions(path, std::filesystem::perms::owner_read |
                                                   std::filesystem::perms::group_read);
            // Opening for append tests the permission without changing a byte.
            if (std::ofstream(path, std::ios::app))
                continue; // the system lets this user write anyway (root)
        } else if (name == "link") {
            target = home.path() + "elsewhere.sqlite3";
            // The real journal is moved away first, because the link needs its name.
            std::filesystem::rename(path, target);
            std::error_code error;
            std::filesystem::create_symlink(target, path, error);
            if (error)
                continue; // no symbolic links here
        }
        const std::string before = readFile(target);
        Journal journal(path);
        EXPECT_EQ(journal.open(false), c.state);
        EXPECT_NE(journal.problem().find(c.problem), std::string::npos) << journal.problem();
        // For a link this is the name of the link, the path the journal was given, not the file it
        // leads to.
        EXPECT_NE(journal.problem().find(path), std::string::npos);
        if (c.entriesShown >= 0) {
            // 101 is the entry added through the journal and its 100 copies, one for each n from 1
            // to 100.
            EXPECT_EQ(journal.entries().size(), c.entriesShown == 1 ? 101u : 0u);
        }
        EXPECT_FALSE(journal.add(voiceCall(kNoon, "refused")));
        EXPECT_FALSE(journal.error().empty());
        // Compared after the refused add and while the journal is still open, so neither opening,
        // reading nor the attempt to write may have touched the file.
        EXPECT_EQ(readFile(target), before);
    }
}

TEST(Journal, ChangeWhileAnotherProgramWritesIsRefusedAndSaid) {
    TempFolder home;
    const std::string path = Journal::pathIn(home.path());
    Journal journal(path);
    ASSERT_EQ(journal.open(true, 50), JournalState::Writable);
    journal.add(voiceCall(kNoon, "before"));

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    // Takes the write lock at once without changing anything; reading stays possible for others.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_FALSE(journal.add(voiceCall(kNoon, "while locked")));
    EXPECT_NE(journal.error().find("in use by another program"), std::string::npos)
        << journal.error();
    // The count also shows that the refused entry left nothing behind.
    EXPECT_EQ(journal.entries().size(), 1u); // still read
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // The same journal object writes again once the lock is gone, without being reopened.
    EXPECT_TRUE(journal.add(voiceCall(kNoon, "after")));
}

} // namespace
} // namespace corvane
