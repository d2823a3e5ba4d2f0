#pragma once

#include <cstdint>
#include <string>

#include "core/reports/csv_row_writer.h"
#include "core/settings/program_settings.h"
#include "core/store/message_entry.h"
#include "core/store/message_filter.h"

namespace corvane {

struct CsvResult {
    bool ok = false;
    int64_t rows = 0;  // rows written (message/recipient pairs when not combined)
    std::string error; // "path: reason" when !ok
};

// Appends the CSV rows of one entry in the default format ("combined" or one
// row per recipient) with CR LF line ends; returns the number of rows.
int64_t appendCsvRows(std::string& out, const MessageList& list, const MessageEntry& entry,
                      bool combineRecipients, int32_t timeMode);

// Writes the CSV message log of the entries that pass the filter, in list
// order, to path through a temporary file, in the format the settings choose.
// Logs "Unable to create file: %s" or "Successfully created %s".
CsvResult writeCsvLog(const std::string& path, const MessageList& list,
                      const ProgramSettings& settings);

// The same for the entries that pass filter (the list's folders, dates and
// search text).
CsvResult writeCsvLog(const std::string& path, const MessageList& list,
                      const ProgramSettings& settings, const MessageFilter& filter);

// The same in the format given.
CsvResult writeCsvLog(const std::string& path, const MessageList& list, const CsvFormat& format,
                      const MessageFilter& filter);

} // namespace corvane
