#include "core/journal/journal_schema.h"

#include <array>

#include "core/journal/journal_chunks.h"

namespace corvane {

namespace {

// 1: the entries written by hand and the notes on Winlink messages.
constexpr std::string_view kVersion1 = R"(
CREATE TABLE entries(
    id INTEGER PRIMARY KEY,
    time REAL NOT NULL,
    direction INTEGER NOT NULL,
    sender TEXT NOT NULL,
    recipient TEXT NOT NULL,
    subject TEXT NOT NULL,
    method INTEGER NOT NULL,
    note TEXT NOT NULL DEFAULT '',
    deleted INTEGER NOT NULL DEFAULT 0,
    changed REAL NOT NULL);
CREATE INDEX entries_by_time ON entries(time);
CREATE TABLE message_notes(
    message_id TEXT NOT NULL,
    store_kind TEXT NOT NULL,
    note TEXT NOT NULL,
    changed REAL NOT NULL,
    PRIMARY KEY(message_id, store_kind));
)";

// 2: station message numbers (given by hand and assigned), and every earlier
// version of an entry and of a note, so that nothing written is lost.
constexpr std::string_view kVersion2 = R"(
ALTER TABLE entries ADD COLUMN station_number TEXT NOT NULL DEFAULT '';
CREATE TABLE entry_versions(
    entry_id INTEGER NOT NULL REFERENCES entries(id),
    version INTEGER NOT NULL,
    time REAL NOT NULL,
    direction INTEGER NOT NULL,
    sender TEXT NOT NULL,
    recipient TEXT NOT NULL,
    subject TEXT NOT NULL,
    method INTEGER NOT NULL,
    station_number TEXT NOT NULL,
    note TEXT NOT NULL,
    deleted INTEGER NOT NULL,
    changed REAL NOT NULL,
    PRIMARY KEY(entry_id, version));
CREATE TABLE message_note_versions(
    message_id TEXT NOT NULL,
    store_kind TEXT NOT NULL,
    note TEXT NOT NULL,
    changed REAL NOT NULL);
CREATE TABLE station_numbers(
    number INTEGER PRIMARY KEY AUTOINCREMENT,
    item TEXT NOT NULL UNIQUE);
)";

// 3: the live entries packed a chunk of ids at a time (journal_chunks.h).
// Any change to an entry drops its chunk, whoever makes it; Corvane writes
// the chunk again in the same transaction (and every chunk after this step).
constexpr std::string_view kVersion3 = R"(
CREATE TABLE entry_chunks(
    chunk INTEGER PRIMARY KEY,
    count INTEGER NOT NULL,
    packed BLOB NOT NULL);
CREATE TRIGGER entry_added_drops_chunk AFTER INSERT ON entries BEGIN
    DELETE FROM entry_chunks WHERE chunk = NEW.id >> 10;
END;
CREATE TRIGGER entry_changed_drops_chunk AFTER UPDATE ON entries BEGIN
    DELETE FROM entry_chunks WHERE chunk IN (OLD.id >> 10, NEW.id >> 10);
END;
CREATE TRIGGER entry_removed_drops_chunk AFTER DELETE ON entries BEGIN
    DELETE FROM entry_chunks WHERE chunk = OLD.id >> 10;
END;
)";

static_assert(kJournalChunkBits == 10, "the triggers of version 3 name the chunk size");

constexpr std::array<std::string_view, kJournalSchemaVersion> kMigrations{kVersion1, kVersion2,
                                                                          kVersion3};

} // namespace

std::span<const std::string_view> journalMigrations() {
    return kMigrations;
}

} // namespace corvane
