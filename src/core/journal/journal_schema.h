#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace corvane {

// The journal's tables, one version after another. A file carries its
// version in PRAGMA user_version; opening runs the steps above it, each in
// the transaction of the open. Adding a version: append one step here; never
// change a step a released file may have been through.
inline constexpr int32_t kJournalSchemaVersion = 3;

// The statements that take a file of version i (0: a new file) to i + 1.
std::span<const std::string_view> journalMigrations();

} // namespace corvane
