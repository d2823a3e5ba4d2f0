#include "core/log/activity_log.h"

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <mutex>
#include <utility>

#include "core/datetime/date_format.h"
#include "core/datetime/date_serial.h"
#include "core/io/program_folder_files.h"
#include "core/text/format_text.h"
#include "core/text/visible_text.h"

namespace corvane {

namespace {

constexpr std::size_t kFormatCapacity = 980;
constexpr std::size_t kLineCapacity = 999;

std::mutex logMutex;
std::unique_ptr<LogSink> slots[2];

std::unique_ptr<LogSink>& slotOf(LogSlot slot) {
    return slots[slot == LogSlot::File ? 0 : 1];
}

} // namespace

void setActivityLogSink(LogSlot slot, std::unique_ptr<LogSink> sink) {
    std::unique_ptr<LogSink> old;
    {
        std::lock_guard lock(logMutex);
        old = std::exchange(slotOf(slot), std::move(sink));
    }
    // old closes here, outside the lock.
}

bool openActivityLog(const std::string& programFolder, LogFileMode mode) {
    setActivityLogSink(LogSlot::File, nullptr);
    std::string refusal;
    std::unique_ptr<LogFileSink> sink = LogFileSink::open(programFolder, mode, &refusal);
    if (sink == nullptr) {
        // A log that cannot be created is silently done without; one that is
        // a FIFO, a device or someone else's file is worth a word, as it
        // looks like a log.
        if (refusal == "not a regular file")
            std::fprintf(stderr,
                         "Corvane: %s is not a regular file; nothing is logged in this run.\n",
                         visibleText(ProgramFolder{programFolder}.logFile()).c_str());
        else if (!refusal.empty())
            std::fprintf(stderr, "Corvane: %s is not written: %s; nothing is logged in this run.\n",
                         visibleText(ProgramFolder{programFolder}.logFile()).c_str(),
                         visibleText(refusal).c_str());
        return false;
    }
    setActivityLogSink(LogSlot::File, std::move(sink));
    return true;
}

void logMessage(const char* format, ...) {
    std::lock_guard lock(logMutex);
    if (slots[0] == nullptr && slots[1] == nullptr)
        return;

    std::string cutFormat(clipTemplate(format, kFormatCapacity));
    std::string stamp = formatDateSerial("%X  ", currentLocalSerial());

    char line[kLineCapacity + 1];
    std::size_t length = std::min(stamp.size(), kLineCapacity);
    // Not terminated here on purpose: vsnprintf below writes after the stamp
    // and always ends the line with a NUL (the buffer keeps at least one byte).
    std::memcpy(line, stamp.data(), length); // NOLINT(bugprone-not-null-terminated-result)
    va_list args;
    va_start(args, format);
    int wanted = std::vsnprintf(line + length, sizeof line - length, cutFormat.c_str(), args);
    va_end(args);
    if (wanted > 0) {
        std::size_t full = length + static_cast<std::size_t>(wanted);
        length = std::min(full, kLineCapacity);
        // A cut line keeps its line end so that the next line starts on its own.
        if (full > kLineCapacity && !cutFormat.empty() && cutFormat.back() == '\n')
            line[length - 1] = '\n';
    }

    // Texts from outside (file names in a mailbox, a call sign, a path) may
    // hold control characters: shown as escapes, they can neither act on a
    // terminal that shows the log nor hide what it records. One entry is one
    // line: every line feed but the one that ends it is escaped too, so that
    // no text can start a forged line of its own.
    std::string_view body(line, length);
    const bool ended = !body.empty() && body.back() == '\n';
    if (ended)
        body.remove_suffix(1);
    std::string shown = visibleText(body);
    if (ended)
        shown += '\n';
    for (const auto& sink : slots)
        if (sink != nullptr)
            sink->write(shown);
}

void closeActivityLog() {
    setActivityLogSink(LogSlot::File, nullptr);
}

void setActivityLogMirror(std::FILE* stream) {
    setActivityLogSink(LogSlot::Mirror,
                       stream != nullptr ? std::make_unique<StreamLogSink>(stream) : nullptr);
}

} // namespace corvane
