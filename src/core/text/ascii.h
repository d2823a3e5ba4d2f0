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
bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b);

} // namespace corvane
