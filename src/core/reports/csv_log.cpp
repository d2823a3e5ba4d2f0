#include "core/reports/csv_log.h"

#include <cmath>
#include <cstring>

#include "core/datetime/date_format.h"
#include "core/datetime/date_serial.h"
#include "core/datetime/time_mode.h"
#include "core/io/atomic_file.h"
#include "core/reports/format_text.h"
#include "core/run/activity_log.h"

namespace corvane {

namespace {

constexpr std::size_t kChunkSize = 256 * 1024;

// fmod(value, divisor) truncated toward zero, as an integer. The whole part
// of a double is exact, so the integer remainder of it equals the truncated
// floating remainder; fmod itself is slow on values this large.
int32_t truncatedRemainder(double value, int32_t divisor) {
    if (std::isnan(value))
        return 0;
    if (!(std::fabs(value) < 9.0e18))
        return static_cast<int32_t>(std::fmod(value, divisor));
    return static_cast<int32_t>(static_cast<int64_t>(value) % divisor);
}

// Appends text with every double quote doubled (RFC 4180).
void appendQuotedContent(std::string& out, std::string_view text) {
    // Fields are short (at most 99 bytes): a plain scan beats a search call.
    std::size_t begin = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '"') {
            out.append(text.data() + begin, i + 1 - begin);
            out.push_back('"');
            begin = i + 1;
        }
    }
    out.append(text.data() + begin, text.size() - begin);
}

// Senders, recipients, subjects and message ids come from remote stations,
// and the log is opened in a spreadsheet. A cell that starts like a formula
// gets a leading apostrophe, so that it is shown as text and never evaluated.
bool looksLikeFormula(std::string_view text) {
    if (text.empty())
        return false;
    const char c = text.front();
    return c == '=' || c == '+' || c == '-' || c == '@' || c == '\t' || c == '\r';
}

void appendTextCell(std::string& out, std::string_view text) {
    if (looksLikeFormula(text))
        out.push_back('\'');
    appendQuotedContent(out, text);
}

void appendQuoted(std::string& out, std::string_view text) {
    out.push_back('"');
    appendTextCell(out, text);
    out.append("\",");
}

// The MessageID field is bare; it is quoted only when a reader would
// otherwise split it or misread it.
void appendMessageId(std::string& out, std::string_view id) {
    if (id.find_first_of(",\"") == std::string_view::npos) {
        if (looksLikeFormula(id))
            out.push_back('\'');
        out.append(id);
        return;
    }
    out.push_back('"');
    appendTextCell(out, id);
    out.push_back('"');
}

// Date, ShortDate and From, the same for every row of an entry.
void appendRowHead(std::string& out, const MessageEntry& entry, int32_t timeMode) {
    const DateSerial t = isLocalTime(timeMode) ? utcToLocal(entry.dateTime) : entry.dateTime;
    int32_t year = 0, month = 0, day = 0;
    splitDate(t, year, month, day);
    const double u = t + 0.4;
    const int32_t hour = truncatedRemainder(u * (1.0 / 3600), 24);
    const int32_t minute = truncatedRemainder(u * (1.0 / 60), 60);

    out.push_back('"');
    appendEntryTime(out, entry.dateTime, timeMode);
    out.append("\",\"");
    appendZeroPadded(out, year, 4);
    appendZeroPadded(out, month, 2);
    appendZeroPadded(out, day, 2);
    appendZeroPadded(out, hour, 2);
    appendZeroPadded(out, minute, 2);
    out.append("\",");
    appendQuoted(out, entry.sender);
}

void appendRowTail(std::string& out, const MessageEntry& entry) {
    out.append("\",");
    appendQuoted(out, entry.subject);
    appendMessageId(out, entry.messageId);
    out.append("\r\n");
}

} // namespace

int64_t appendCsvRows(std::string& out, const MessageList& list, const MessageEntry& entry,
                      bool combineRecipients, int32_t timeMode) {
    auto recipients = list.recipients(entry);
    if (combineRecipients) {
        appendRowHead(out, entry, timeMode);
        out.push_back('"');
        // One cell for all: only its start can make it a formula.
        for (std::size_t r = 0; r < recipients.size(); ++r) {
            if (r > 0)
                out.push_back(';');
            if (r == 0)
                appendTextCell(out, recipients[r].address);
            else
                appendQuotedContent(out, recipients[r].address);
        }
        appendRowTail(out, entry);
        return 1;
    }
    // One row per recipient: the head is built once and repeated.
    if (recipients.empty())
        return 0;
    const std::size_t headStart = out.size();
    appendRowHead(out, entry, timeMode);
    const std::size_t headLength = out.size() - headStart;
    for (std::size_t r = 0; r < recipients.size(); ++r) {
        if (r > 0)
            out.append(out, headStart, headLength);
        out.push_back('"');
        appendTextCell(out, recipients[r].address);
        appendRowTail(out, entry);
    }
    return static_cast<int64_t>(recipients.size());
}

CsvResult writeCsvLog(const std::string& path, const MessageList& list,
                      const ProgramSettings& settings) {
    return writeCsvLog(path, list, settings, MessageFilter::fromSettings(settings));
}

CsvResult writeCsvLog(const std::string& path, const MessageList& list,
                      const ProgramSettings& settings, const MessageFilter& filter) {
    CsvResult result;
    AtomicFile file(path);

    bool ok = file.open();
    std::string chunk;
    chunk.reserve(kChunkSize + 16 * 1024);
    chunk = "Date,ShortDate,From,To,Subject,MessageID\r\n";
    for (const MessageEntry& entry : list) {
        if (!ok)
            break;
        if (!passesFilter(list, entry, filter))
            continue;
        result.rows +=
            appendCsvRows(chunk, list, entry, settings.combineRecipients, settings.timeMode);
        if (chunk.size() >= kChunkSize) {
            ok = file.write(chunk);
            chunk.clear();
        }
    }
    ok = ok && file.write(chunk) && file.commit();

    if (!ok) {
        logMessage("Unable to create file: %s\n", path.c_str());
        result.error = file.errorString();
        if (result.error.empty())
            result.error = path + ": cannot write the file";
        result.rows = 0;
        return result;
    }
    logMessage("Successfully created %s\n", path.c_str());
    result.ok = true;
    return result;
}

} // namespace corvane
