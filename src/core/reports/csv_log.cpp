/*
 * Writes the messages that pass a filter to a CSV file, header first. The shorter writeCsvLog()
 * overloads derive the filter and then the format from the settings and end in the last one, which
 * collects rows in memory, hands them to an AtomicFile in chunks and commits at the end. The
 * outcome is logged and returned in a CsvResult.
 */
#include "core/reports/csv_log.h"

#include "core/io/atomic_file.h"
#include "core/log/activity_log.h"

namespace corvane {

namespace {

constexpr std::size_t kChunkSize = 256 * 1024;

} // namespace

int64_t appendCsvRows(std::string& out, const MessageList& list, const MessageEntry& entry,
                      bool combineRecipients, int32_t timeMode) {
    // Encoding, delimiter and columns keep CsvFormat's defaults; the writer lives for this call
    // only, so its cached date texts are not reused.
    CsvFormat format;
    format.combineRecipients = combineRecipients;
    format.timeMode = timeMode;
    return CsvRowWriter(std::move(format)).append(out, list, entry);
}

CsvResult writeCsvLog(const std::string& path, const MessageList& list,
                      const ProgramSettings& settings) {
    return writeCsvLog(path, list, settings, MessageFilter::fromSettings(settings));
}

CsvResult writeCsvLog(const std::string& path, const MessageList& list,
                      const ProgramSettings& settings, const MessageFilter& filter) {
    return writeCsvLog(path, list, CsvFormat::fromSettings(settings), filter);
}

CsvResult writeCsvLog(const std::string& path, const MessageList& list, const CsvFormat& format,
                      const MessageFilter& filter) {
    CsvResult result;
    AtomicFile file(path);
    CsvRowWriter rows(format);

    bool ok = file.open();
    std::string chunk;
    chunk.reserve(kChunkSize + 16 * 1024);
    chunk = csvHeader(format);
    for (const MessageEntry& entry : list) {
        if (!ok)
            break;
        if (!passesFilter(list, entry, filter))
            continue;
        result.rows += rows.append(chunk, list, entry);
        if (chunk.size() >= kChunkSize) {
            ok = file.write(chunk);
            chunk.clear();
        }
    }
    // Writes the remainder, or just the header when no entry passed; commit() runs only if every
    // write succeeded.
    ok = ok && file.write(chunk) && file.commit();

    if (!ok) {
        logMessage("Unable to create file: %s\n", path.c_str());
        result.error = file.errorString();
        if (result.error.empty())
            result.error = path + ": cannot write the file";
        // Rows were counted as they were built, so a failure resets them.
        result.rows = 0;
        return result;
    }
    logMessage("Successfully created %s\n", path.c_str());
    result.ok = true;
    return result;
}

} // namespace corvane
