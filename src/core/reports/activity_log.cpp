#include "reports/activity_log.h"

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <mutex>

#include "datetime/date_format.h"
#include "datetime/date_serial.h"
#include "reports/format_text.h"

namespace corvane {

namespace {

constexpr std::size_t kFormatCapacity = 980;
constexpr std::size_t kLineCapacity = 999;
constexpr std::size_t kStreamBufferSize = 64 * 1024;

std::mutex logMutex;
std::FILE* logStream = nullptr;
std::FILE* mirrorStream = nullptr;
char streamBuffer[kStreamBufferSize];

// Writes text with every "\n" as CR LF (the file's line ends).
void writeWithCrLf(std::FILE* stream, const char* text, std::size_t length) {
    const char* end = text + length;
    while (text < end) {
        const char* newline = static_cast<const char*>(std::memchr(text, '\n', end - text));
        if (newline == nullptr) {
            std::fwrite(text, 1, end - text, stream);
            return;
        }
        std::fwrite(text, 1, newline - text, stream);
        std::fwrite("\r\n", 1, 2, stream);
        text = newline + 1;
    }
}

} // namespace

bool openActivityLog(const std::string& programFolder) {
    std::lock_guard lock(logMutex);
    if (logStream != nullptr) {
        std::fclose(logStream);
        logStream = nullptr;
    }
    std::FILE* stream = std::fopen((programFolder + "LogFile.txt").c_str(), "wb");
    if (stream == nullptr)
        return false;
    // A large buffer and no flush per line: logging costs no disk write per line.
    std::setvbuf(stream, streamBuffer, _IOFBF, sizeof streamBuffer);
    logStream = stream;
    return true;
}

void logMessage(const char* format, ...) {
    std::lock_guard lock(logMutex);
    if (logStream == nullptr && mirrorStream == nullptr)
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

    if (logStream != nullptr)
        writeWithCrLf(logStream, line, length);
    if (mirrorStream != nullptr) {
        std::fwrite(line, 1, length, mirrorStream);
        std::fflush(mirrorStream);
    }
}

void closeActivityLog() {
    std::lock_guard lock(logMutex);
    if (logStream != nullptr) {
        std::fclose(logStream);
        logStream = nullptr;
    }
}

void setActivityLogMirror(std::FILE* stream) {
    std::lock_guard lock(logMutex);
    mirrorStream = stream;
}

} // namespace corvane
