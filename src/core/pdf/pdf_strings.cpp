/*
 * Spells numbers, references and text in PDF syntax by appending to a string the caller owns, so
 * larger pieces are built up in place; reference() and textString() wrap the appending functions
 * and return a new string. Numbers go through to_chars, which ignores the locale.
 */
#include "core/pdf/pdf_strings.h"

#include <charconv>
#include <cmath>
#include <cstdint>

#include "core/text/utf8.h"

namespace corvane::pdf {

// v times 1000 must fit a long long.
void appendNumber(std::string& out, double v) {
    // Rounded half away from zero, as llround would, without its call.
    long long scaled = static_cast<long long>(v * 1000 + (v < 0 ? -0.5 : 0.5));
    // The sign comes from the rounded value, so -0.0004 is written as 0 and not -0.
    if (scaled < 0) {
        out.push_back('-');
        scaled = -scaled;
    }
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, scaled / 1000).ptr;
    out.append(digits, end);
    if (const int fraction = static_cast<int>(scaled % 1000); fraction != 0) {
        const char decimals[3] = {static_cast<char>('0' + fraction / 100),
                                  static_cast<char>('0' + fraction / 10 % 10),
                                  static_cast<char>('0' + fraction % 10)};
        int count = 3;
        // Ends because fraction is not zero: 12.05 has the decimals 050, of which two are kept.
        while (decimals[count - 1] == '0')
            --count;
        out.push_back('.');
        out.append(decimals, static_cast<std::size_t>(count));
    }
}

void appendInt(std::string& out, uint64_t v) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, v).ptr;
    out.append(digits, end);
}

void appendReference(std::string& out, uint32_t object) {
    appendInt(out, object);
    out += " 0 R";
}

std::string reference(uint32_t object) {
    std::string out;
    appendReference(out, object);
    return out;
}

namespace {

void appendUnit(std::string& out, uint32_t unit) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (int shift = 12; shift >= 0; shift -= 4)
        out.push_back(kHex[(unit >> shift) & 0xF]);
}

} // namespace

void appendUtf16Hex(std::string& out, std::string_view utf8) {
    for (std::size_t i = 0, length = 0; i < utf8.size(); i += length) {
        const char32_t code = decodeUtf8(utf8, i, length);
        // Beyond 16 bits a surrogate pair is needed: U+1F600 leaves 0xF600, which splits into D83D
        // and DE00.
        if (code >= 0x10000) {
            appendUnit(out, 0xD800 + ((code - 0x10000) >> 10));
            appendUnit(out, 0xDC00 + ((code - 0x10000) & 0x3FF));
        } else {
            appendUnit(out, code);
        }
    }
}

std::string textString(std::string_view utf8) {
    std::string out = "<FEFF";
    appendUtf16Hex(out, utf8);
    out += '>';
    return out;
}

} // namespace corvane::pdf
