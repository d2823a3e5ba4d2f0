/*
 * Searches the kept error output from its end, one line per pass, until a line still has text once
 * its control characters are removed, and returns at most 300 bytes of that text.
 */
#include "core/io/child_process.h"

#include "core/text/utf8.h"

namespace corvane {

std::string ChildProcess::lastErrorLine() const {
    constexpr std::size_t kMaxLine = 300;
    std::string_view text = errorTail_;
    while (!text.empty()) {
        std::size_t end = text.find_last_not_of("\r\n \t");
        if (end == std::string_view::npos)
            return {};
        text = text.substr(0, end + 1);
        std::size_t begin = text.find_last_of("\r\n");
        std::string_view line = begin == std::string_view::npos ? text : text.substr(begin + 1);
        // Whole characters only: no control character of either range (a
        // terminal acts on them), no invalid bytes, no character cut in two.
        const std::string valid = validUtf8(line);
        std::string clean;
        for (std::size_t i = 0; i < valid.size();) {
            const auto c = static_cast<unsigned char>(valid[i]);
            const std::size_t length = utf8SequenceAt(valid, i);
            // U+0080 to U+009F are encoded as 0xC2 and a byte below 0xA0; in valid UTF-8 a second
            // byte follows 0xC2, so valid[i + 1] is there to read.
            const bool control = c < 0x20 || c == 0x7F ||
                                 (c == 0xC2 && static_cast<unsigned char>(valid[i + 1]) < 0xA0);
            if (!control) {
                // With 299 bytes kept, a two-byte character ends the line at 299 rather than being
                // split.
                if (clean.size() + length > kMaxLine)
                    break;
                clean.append(valid, i, length);
            }
            i += length;
        }
        if (!clean.empty())
            return clean;
        // Nothing printable was left, so the search goes on before this line's break, or ends if
        // it was the first line.
        text = begin == std::string_view::npos ? std::string_view() : text.substr(0, begin);
    }
    return {};
}

} // namespace corvane
