#include "core/journal/journal_schema.h"

#include <array>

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

constexpr std::array<std::string_view, kJournalSchemaVersion> kMigrations{kVersion1, kVersion2};

} // namespace

std::span<const std::string_view> journalMigrations() {
    return kMigrations;
}

} // namespace corvane
