#include "core/io/child_process.h"

namespace corvane {

std::string validUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
        const unsigned char lead = byte(i);
        std::size_t length = 0;
        unsigned char low = 0x80, high = 0xBF; // the range of the second byte
        if (lead < 0x80) {
            length = 1;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        }
        // The longest valid start of a sequence; a broken one becomes one U+FFFD.
        std::size_t valid = length == 0 ? 0 : 1;
        while (valid < length && i + valid < text.size()) {
            const unsigned char c = byte(i + valid);
            if (valid == 1 ? (c < low || c > high) : (c < 0x80 || c > 0xBF))
                break;
            ++valid;
        }
        if (length != 0 && valid == length) {
            out.append(text.substr(i, length));
            i += length;
        } else {
            out.append("\xEF\xBF\xBD");
            i += valid == 0 ? 1 : valid;
        }
    }
    return out;
}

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
            const std::size_t length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
            const bool control = c < 0x20 || c == 0x7F ||
                                 (c == 0xC2 && static_cast<unsigned char>(valid[i + 1]) < 0xA0);
            if (!control) {
                if (clean.size() + length > kMaxLine)
                    break;
                clean.append(valid, i, length);
            }
            i += length;
        }
        if (!clean.empty())
            return clean;
        text = begin == std::string_view::npos ? std::string_view() : text.substr(0, begin);
    }
    return {};
}

} // namespace corvane
