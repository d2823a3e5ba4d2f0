#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace corvane::pdf {

// How numbers and texts are spelled in a PDF file.

// v with up to three decimals and no trailing zeros ("12.5", "-0.25", "3").
void appendNumber(std::string& out, double v);

// A whole number; an object reference "n 0 R".
void appendInt(std::string& out, uint64_t v);
void appendReference(std::string& out, uint32_t object);
std::string reference(uint32_t object);

// UTF-8 text as UTF-16BE in hexadecimal digits (bytes that are not UTF-8 as
// U+FFFD).
void appendUtf16Hex(std::string& out, std::string_view utf8);

// A text string: "<FEFF…>", UTF-16BE with its byte order mark.
std::string textString(std::string_view utf8);

} // namespace corvane::pdf
