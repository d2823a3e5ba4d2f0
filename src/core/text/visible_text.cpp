/*
 * Turns control characters into printable escapes, so that a text can be shown on one line or,
 * where line feeds are kept, on its own lines. Both public functions scan first and build an
 * escaped copy only when the scan finds something. Scan and escaping share the same two tests, so
 * they agree on what counts as a control character.
 */
#include "core/text/visible_text.h"

namespace corvane {

namespace {

constexpr char kHex[] = "0123456789abcdef";

bool isC0OrDel(unsigned char c) {
    return c < 0x20 || c == 0x7F;
}

// A C1 control in UTF-8: 0xC2 followed by 0x80..0x9F.
bool isC1At(std::string_view text, std::size_t i) {
    return static_cast<unsigned char>(text[i]) == 0xC2 && i + 1 < text.size() &&
           static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
           static_cast<unsigned char>(text[i + 1]) <= 0x9F;
}

std::string escaped(std::string_view text, bool keepLineFeeds) {
    std::string out;
    out.reserve(text.size() + 8);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // Tested first because the lead byte 0xC2 is no C0 byte: the next branch would copy it
        // unchanged.
        if (isC1At(text, i)) {
            const auto code = static_cast<unsigned char>(text[++i]);
            out += "\\u00";
            out += kHex[code >> 4];
            out += kHex[code & 0xF];
        } else if (!isC0OrDel(c) || (keepLineFeeds && c == '\n')) {
            out += static_cast<char>(c);
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        }
    }
    return out;
}

} // namespace

bool hasControlCharacter(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i)
        if (isC0OrDel(static_cast<unsigned char>(text[i])) || isC1At(text, i))
            return true;
    return false;
}

std::string visibleText(std::string_view text) {
    return hasControlCharacter(text) ? escaped(text, false) : std::string(text);
}

std::string visibleTextKeepingLines(std::string_view text) {
    return hasControlCharacter(text) ? escaped(text, true) : std::string(text);
}

} // namespace corvane
