#include "core/text/store_text.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "core/text/utf8.h"

namespace corvane {

namespace {

// Code points of the bytes 0x80..0x9F; the rest of the page equals Latin-1.
constexpr std::array<char16_t, 32> kWindows1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

bool isContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

} // namespace

bool isAscii(std::string_view bytes) {
    // Eight bytes at a time: any high bit is a byte past ASCII.
    std::size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        uint64_t word = 0;
        std::memcpy(&word, bytes.data() + i, 8);
        if ((word & 0x8080808080808080ULL) != 0)
            return false;
    }
    for (; i < bytes.size(); ++i)
        if (static_cast<unsigned char>(bytes[i]) >= 0x80)
            return false;
    return true;
}

void appendWindows1252AsUtf8(std::string& out, std::string_view bytes) {
    for (unsigned char c : bytes)
        appendUtf8(out, (c >= 0x80 && c < 0xA0) ? kWindows1252High[c - 0x80] : char16_t(c));
}

std::optional<std::string_view> utf8Text(std::string_view bytes) {
    if (isValidUtf8(bytes))
        return bytes;
    // The lead byte of the last character: at most three bytes back.
    std::size_t start = bytes.size();
    while (start > 0 && bytes.size() - start < 3 &&
           isContinuation(static_cast<unsigned char>(bytes[start - 1])))
        --start;
    if (start == 0)
        return std::nullopt;
    --start;
    const std::string_view kept = bytes.substr(0, start);
    // Only a text that shows it is UTF-8 (a whole character of two bytes or
    // more before the cut) is read so: "Caf\xE9" is Windows-1252 "Café".
    if (isCutUtf8Sequence(bytes.substr(start)) && !isAscii(kept) && isValidUtf8(kept))
        return kept;
    return std::nullopt;
}

void appendStoreText(std::string& out, std::string_view bytes) {
    if (const auto text = utf8Text(bytes))
        out.append(*text);
    else
        appendWindows1252AsUtf8(out, bytes);
}

std::string decodeStoreText(std::string_view bytes) {
    std::string text;
    appendStoreText(text, bytes);
    return text;
}

std::string_view cutAtCharacter(std::string_view bytes, std::size_t maxBytes) {
    if (bytes.size() <= maxBytes)
        return bytes;
    std::string_view cut = bytes.substr(0, maxBytes);
    if (!isValidUtf8(bytes))
        return cut;
    std::size_t end = cut.size();
    while (end > 0 && isContinuation(static_cast<unsigned char>(bytes[end])))
        --end;
    return bytes.substr(0, end);
}

} // namespace corvane
