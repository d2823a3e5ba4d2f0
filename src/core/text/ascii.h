#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace corvane {

// At most the first capacity - 1 bytes of text, cut at a character
// boundary when text is UTF-8.
std::string clipText(std::string_view text, std::size_t capacity);

// Letters a..z turned into A..Z, every other byte unchanged.
std::string upperCaseAscii(std::string_view text);

// Equal when letters A..Z and a..z are taken as the same; other bytes exact.
// Inline: the store readers call it for every line.
inline bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto x = static_cast<unsigned char>(a[i]);
        const auto y = static_cast<unsigned char>(b[i]);
        if (x != y && ((x | 0x20) != (y | 0x20) || (x | 0x20) < 'a' || (x | 0x20) > 'z'))
            return false;
    }
    return true;
}

} // namespace corvane
