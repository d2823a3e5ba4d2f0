#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace corvane {

// The one judge of UTF-8 in Corvane: well-formed means no overlong forms, no
// surrogates and nothing above U+10FFFF.

// The length of the well-formed UTF-8 sequence at text[at], or 0 when none
// starts there.
std::size_t utf8SequenceAt(std::string_view text, std::size_t at);

// Whether bytes are well-formed UTF-8.
bool isValidUtf8(std::string_view bytes);

// Whether tail is the start of a well-formed sequence cut before its end
// (a lead byte and fewer continuation bytes than it needs).
bool isCutUtf8Sequence(std::string_view tail);

// text with every ill-formed sequence replaced by U+FFFD (the longest valid
// start of a broken sequence becomes one U+FFFD).
std::string validUtf8(std::string_view text);

// The character at text[at] and the bytes it takes (length): U+FFFD for an
// ill-formed sequence, which takes the longest valid start of it (at least
// one byte). at must be inside text.
char32_t decodeUtf8(std::string_view text, std::size_t at, std::size_t& length);

// Appends code (a Unicode scalar value) to out as UTF-8.
void appendUtf8(std::string& out, char32_t code);

} // namespace corvane
