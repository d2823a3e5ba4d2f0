/*
 * Gathers a document's text in one growing string, adding only at its end, so call order is
 * document order. Formatted text is printed straight into the string's storage, and escaped text
 * is copied in runs between the characters to be replaced.
 */
#include "core/reports/report_buffer.h"

#include <cstdarg>
#include <cstdio>

#include "core/text/format_text.h"

namespace corvane {

namespace {
constexpr std::size_t kTemplateCapacity = 790;
constexpr std::size_t kFirstTry = 1024;
} // namespace

ReportBuffer::ReportBuffer(std::size_t initialCapacity) {
    text_.reserve(initialCapacity);
}

void ReportBuffer::append(std::string_view bytes) {
    text_.append(bytes);
}

void ReportBuffer::appendFormatted(const char* format, ...) {
    std::string cut(clipTemplate(format, kTemplateCapacity));
    const std::size_t start = text_.size();
    // Format straight into the buffer; a longer result is formatted again.
    text_.resize(start + kFirstTry);
    va_list args;
    va_start(args, format);
    // The first vsnprintf uses up args, so a second pass needs its own copy, taken beforehand.
    va_list again;
    va_copy(again, args);
    int n = std::vsnprintf(text_.data() + start, kFirstTry, cut.c_str(), args);
    if (n < 0) {
        text_.resize(start);
    } else if (static_cast<std::size_t>(n) < kFirstTry) {
        text_.resize(start + static_cast<std::size_t>(n));
    } else {
        // A result of exactly 1024 also comes here, as the terminator needs a byte too. With start
        // 200 and n 1500 the string grows to 1701, then drops the terminator to end at 1700.
        text_.resize(start + static_cast<std::size_t>(n) + 1);
        std::vsnprintf(text_.data() + start, static_cast<std::size_t>(n) + 1, cut.c_str(), again);
        text_.resize(start + static_cast<std::size_t>(n));
    }
    va_end(again);
    va_end(args);
}

void ReportBuffer::appendEscaped(std::string_view text) {
    std::size_t begin = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char* reference = nullptr;
        switch (text[i]) {
        case '&':
            reference = "&amp;";
            break;
        case '<':
            reference = "&lt;";
            break;
        case '>':
            reference = "&gt;";
            break;
        default:
            continue;
        }
        // For "a<b" this copies "a" before the reference; begin becomes 2 and the last append adds
        // "b".
        text_.append(text.substr(begin, i - begin));
        text_.append(reference);
        begin = i + 1;
    }
    text_.append(text.substr(begin));
}

} // namespace corvane
