#include "core/store/pat_subject.h"

#include <cstdint>

#include "core/text/ascii.h"
#include "core/text/store_text.h"
#include "core/text/utf8.h"

namespace corvane {
namespace {

enum class Charset { Utf8, Latin1, Latin9, Windows1252, Ascii };

bool charsetByName(std::string_view name, Charset& charset) {
    static constexpr std::pair<std::string_view, Charset> kNames[] = {
        {"UTF-8", Charset::Utf8},         {"ISO-8859-1", Charset::Latin1},
        {"ISO-8859-15", Charset::Latin9}, {"Windows-1252", Charset::Windows1252},
        {"US-ASCII", Charset::Ascii},
    };
    for (const auto& [known, value] : kNames)
        if (equalsIgnoringAsciiCase(name, known)) {
            charset = value;
            return true;
        }
    return false;
}

char32_t latin9(unsigned char c) {
    switch (c) {
    case 0xA4:
        return 0x20AC;
    case 0xA6:
        return 0x0160;
    case 0xA8:
        return 0x0161;
    case 0xB4:
        return 0x017D;
    case 0xB8:
        return 0x017E;
    case 0xBC:
        return 0x0152;
    case 0xBD:
        return 0x0153;
    case 0xBE:
        return 0x0178;
    default:
        return c;
    }
}

void appendLatin1(std::string& out, std::string_view bytes) {
    for (char c : bytes)
        appendUtf8(out, static_cast<unsigned char>(c));
}

int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

bool decodeQ(std::string_view text, std::string& bytes) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '_') {
            bytes += ' ';
        } else if (c == '=') {
            if (i + 2 >= text.size())
                return false;
            const int hi = hexValue(text[i + 1]);
            const int lo = hexValue(text[i + 2]);
            if (hi < 0 || lo < 0)
                return false;
            bytes += static_cast<char>(hi * 16 + lo);
            i += 2;
        } else {
            bytes += c; // printable ASCII, checked by the caller
        }
    }
    return true;
}

int base64Value(char c) {
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

// Standard base64 with its padding; anything else makes the word malformed.
bool decodeB(std::string_view text, std::string& bytes) {
    if (text.size() % 4 != 0)
        return false;
    for (std::size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        int v[4];
        int pad = 0;
        for (int k = 0; k < 4; ++k) {
            const char c = text[i + k];
            if (c == '=' && last && k >= 2) {
                v[k] = 0;
                ++pad;
                continue;
            }
            v[k] = base64Value(c);
            if (pad > 0 || v[k] < 0)
                return false;
        }
        const uint32_t n = (uint32_t(v[0]) << 18) | (uint32_t(v[1]) << 12) | (uint32_t(v[2]) << 6) |
                           uint32_t(v[3]);
        bytes += static_cast<char>(n >> 16);
        if (pad < 2)
            bytes += static_cast<char>((n >> 8) & 0xFF);
        if (pad < 1)
            bytes += static_cast<char>(n & 0xFF);
    }
    return true;
}

// Appends the decoded bytes as UTF-8; false when they are not text in that
// charset (invalid UTF-8, or a byte past 0x7F in US-ASCII).
bool appendInCharset(std::string& out, Charset charset, std::string_view bytes) {
    switch (charset) {
    case Charset::Utf8:
        if (!isValidUtf8(bytes))
            return false;
        out += bytes;
        return true;
    case Charset::Ascii:
        for (char c : bytes)
            if (static_cast<unsigned char>(c) >= 0x80)
                return false;
        out += bytes;
        return true;
    case Charset::Latin1:
        appendLatin1(out, bytes);
        return true;
    case Charset::Latin9:
        for (char c : bytes)
            appendUtf8(out, latin9(static_cast<unsigned char>(c)));
        return true;
    case Charset::Windows1252:
        appendWindows1252AsUtf8(out, bytes);
        return true;
    }
    return false;
}

bool isTokenByte(char c) {
    const auto b = static_cast<unsigned char>(c);
    return b > 0x20 && b < 0x7F && c != '?';
}

// An encoded word "=?charset?Q|B?text?=" at text[pos]: its length, or 0 when
// none stands there. charset and encoded text: printable ASCII without "?"
// and without blanks (the text may be empty).
std::size_t encodedWordAt(std::string_view text, std::size_t pos, std::string_view& charset,
                          char& encoding, std::string_view& encoded) {
    if (text.compare(pos, 2, "=?") != 0)
        return 0;
    std::size_t i = pos + 2;
    const std::size_t charsetBegin = i;
    while (i < text.size() && isTokenByte(text[i]))
        ++i;
    if (i == charsetBegin || i + 3 > text.size() || text[i] != '?')
        return 0;
    charset = text.substr(charsetBegin, i - charsetBegin);
    encoding = text[i + 1];
    if ((encoding | 0x20) != 'q' && (encoding | 0x20) != 'b')
        return 0;
    if (text[i + 2] != '?')
        return 0;
    i += 3;
    const std::size_t textBegin = i;
    while (i < text.size() && isTokenByte(text[i]))
        ++i;
    if (i + 2 > text.size() || text[i] != '?' || text[i + 1] != '=')
        return 0;
    encoded = text.substr(textBegin, i - textBegin);
    return i + 2 - pos;
}

// Decodes one encoded word into out; false (out unchanged) when it is
// malformed or in a charset we do not read.
bool decodeWord(std::string_view charsetName, char encoding, std::string_view encoded,
                std::string& out, std::string& scratch) {
    Charset charset;
    if (!charsetByName(charsetName, charset))
        return false;
    scratch.clear();
    const bool ok =
        (encoding | 0x20) == 'q' ? decodeQ(encoded, scratch) : decodeB(encoded, scratch);
    if (!ok)
        return false;
    const std::size_t before = out.size();
    if (!appendInCharset(out, charset, scratch)) {
        out.resize(before);
        return false;
    }
    return true;
}

} // namespace

void decodePatSubject(std::string_view value, std::string& out) {
    out.clear();
    const bool plainIsUtf8 = isValidUtf8(value);
    if (plainIsUtf8 && value.find("=?") == std::string_view::npos) {
        out.assign(value);
        return;
    }
    static thread_local std::string scratch;
    auto appendPlain = [&](std::string_view bytes) {
        // 8-bit text outside encoded words is read as RMS Express texts are:
        // as Windows-1252, the superset of ISO-8859-1 that mail programs
        // write (0x80 is the euro sign, not a control character).
        if (plainIsUtf8)
            out += bytes;
        else
            appendWindows1252AsUtf8(out, bytes);
    };
    std::size_t plainBegin = 0; // text not yet written
    bool afterWord = false;     // the last thing written was a decoded word
    std::size_t pos = 0;
    while ((pos = value.find("=?", pos)) != std::string_view::npos) {
        std::string_view charset;
        std::string_view encoded;
        char encoding = 0;
        const std::size_t length = encodedWordAt(value, pos, charset, encoding, encoded);
        if (length == 0) {
            ++pos;
            continue;
        }
        const std::string_view between = value.substr(plainBegin, pos - plainBegin);
        const bool onlyBlanks = between.find_first_not_of(" \t") == std::string_view::npos;
        const std::size_t mark = out.size();
        if (!(afterWord && onlyBlanks))
            appendPlain(between);
        if (decodeWord(charset, encoding, encoded, out, scratch)) {
            afterWord = true;
            plainBegin = pos + length;
            pos += length;
        } else {
            // Malformed: it stays part of the plain text.
            out.resize(mark);
            ++pos;
        }
    }
    appendPlain(value.substr(plainBegin));
}

} // namespace corvane
