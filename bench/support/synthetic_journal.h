#pragma once

// A journal of many entries for the benchmarks, in a program folder.

#include <sqlite3.h>

#include <cstddef>
#include <string>

#include "core/journal/journal.h"

namespace corvane::bench {

// Fills the journal of programFolder with count entries written as the
// traffic came, like the synthetic store's messages: in time order, a minute
// and a half apart on average, one in sixteen written half an hour late;
// texts of the store's lengths, every tenth with a note. The entries go in
// with one statement, as another program would write them; a first read then
// packs them as Corvane keeps them. false when the journal could not be made.
inline bool writeSyntheticJournal(const std::string& programFolder, std::size_t count) {
    {
        Journal journal(Journal::pathIn(programFolder));
        if (journal.open(true) != JournalState::Writable)
            return false;
    }
    sqlite3* db = nullptr;
    bool ok = sqlite3_open(Journal::pathIn(programFolder).c_str(), &db) == SQLITE_OK;
    const std::string insert =
        "INSERT INTO entries(time, direction, sender, recipient, subject, method, note, changed) "
        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < " +
        std::to_string(count) +
        " - 1) SELECT 63900000000 + (i + i / 2) * 60 - (i % 16 = 0) * 1800, i % 2,"
        " 'station' || (i % 977) || '@county.example', 'K' || (i % 89) || 'ABC',"
        " 'Shelter status report, number ' || i, i % 6,"
        " CASE WHEN i % 10 = 0 THEN 'passed to logistics' ELSE '' END, 63900000000 FROM n";
    ok = ok && sqlite3_exec(db, insert.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    Journal journal(Journal::pathIn(programFolder));
    journal.open(false);
    journal.forEachEntry([](const Journal::EntryView&) {});
    return ok && journal.readable();
}

} // namespace corvane::bench
