#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "core/settings/program_settings.h"

namespace corvane::cli {

// The options of list, csv and ics309 that choose the messages of one run
// and are never saved: --from, --to, --folders, --call and --omit-service.
// They change the run's copy of the settings.
enum class SelectionOption { NotOne, Taken, Refused };

// The date options seen so far.
struct SelectionDates {
    bool from = false;
    bool to = false;
};

// Takes the selection option at args[i] into settings; Refused with the
// message (naming the accepted forms) in error.
SelectionOption takeSelectionOption(const std::vector<std::string>& args, std::size_t& i,
                                    ProgramSettings& settings, SelectionDates& dates,
                                    std::string& error);

// After all options: a date option replaces both saved limits (--from alone
// leaves the end open, --to alone the start), and a start after the end is
// refused (error set, false).
bool finishSelection(ProgramSettings& settings, const SelectionDates& dates, std::string& error);

// The usage lines of the selection options.
inline constexpr const char* kSelectionUsage =
    "Selection (list, csv and ics309; for this run only, never saved):\n"
    "  --from DATETIME   only messages from then on: 2026-12-17T08:00 (the zone\n"
    "                    times are shown in), 2026-12-17T08:00Z (UTC) or a date\n"
    "                    alone (its start); without --to, no end\n"
    "  --to DATETIME     only messages up to then (a date alone: its last minute)\n"
    "  --folders WORD,...  only these folders: inbox, read, outbox, sent, saved,\n"
    "                    drafts, deleted, other\n"
    "  --call CALL[,CALL...]  the station's call sign(s) instead of callSign\n"
    "  --omit-service    leave out Winlink service messages (position reports,\n"
    "                    account notices, option changes)\n";

} // namespace corvane::cli
