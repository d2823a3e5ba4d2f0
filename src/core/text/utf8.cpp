/*
 * Checks, repairs, decodes and writes UTF-8 by one shared set of rules. The lead byte gives the
 * sequence length and the range allowed for the second byte, and a count of the well-formed bytes
 * from there tells a whole sequence from a cut or broken one. Validation, repair and decoding all
 * rest on these two steps, so they agree on what is well formed.
 */
#include "core/text/utf8.h"

namespace corvane {

namespace {

// The length of a sequence that starts with lead, 0 when no sequence does,
// and the range its second byte must lie in.
std::size_t sequenceLength(unsigned char lead, unsigned char& low, unsigned char& high) {
    low = 0x80;
    high = 0xBF;
    if (lead < 0x80)
        return 1;
    // 0xC0 and 0xC1 are refused because they could only spell values below 0x80, which have a
    // one-byte form.
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF) {
        // After 0xE0, a second byte below 0xA0 would spell a value under 0x800 in too many bytes;
        // after 0xED, one above 0x9F would spell a surrogate.
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        // Likewise 0xF0 needs at least 0x90 to reach 0x10000, and 0xF4 stops at 0x8F so that
        // nothing passes 0x10FFFF.
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
        return 4;
    }
    return 0;
}

// How many bytes from text[at] form the start of a well-formed sequence of
// length bytes (length itself when the sequence is whole).
std::size_t validStart(std::string_view text, std::size_t at, std::size_t length, unsigned char low,
                       unsigned char high) {
    std::size_t valid = length == 0 ? 0 : 1;
    while (valid < length && at + valid < text.size()) {
        const auto c = static_cast<unsigned char>(text[at + valid]);
        // Only the second byte has a range that depends on the lead; later ones take any
        // continuation byte.
        if (valid == 1 ? (c < low || c > high) : (c < 0x80 || c > 0xBF))
            break;
        ++valid;
    }
    return valid;
}

} // namespace

std::size_t utf8SequenceAt(std::string_view text, std::size_t at) {
    if (at >= text.size())
        return 0;
    unsigned char low = 0, high = 0;
    const std::size_t length = sequenceLength(static_cast<unsigned char>(text[at]), low, high);
    return length != 0 && validStart(text, at, length, low, high) == length ? length : 0;
}

bool isCutUtf8Sequence(std::string_view tail) {
    if (tail.empty())
        return false;
    unsigned char low = 0, high = 0;
    const std::size_t length = sequenceLength(static_cast<unsigned char>(tail[0]), low, high);
    // E2 82 is a cut sequence: two good bytes of three. E2 82 AC is whole and E2 41 is broken, so
    // both give false.
    return length >= 2 && tail.size() < length &&
           validStart(tail, 0, length, low, high) == tail.size();
}

bool isValidUtf8(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        if (static_cast<unsigned char>(bytes[i]) < 0x80) {
            ++i;
            continue;
        }
        const std::size_t length = utf8SequenceAt(bytes, i);
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

std::string validUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        unsigned char low = 0, high = 0;
        const std::size_t length = sequenceLength(static_cast<unsigned char>(text[i]), low, high);
        const std::size_t valid = validStart(text, i, length, low, high);
        if (length != 0 && valid == length) {
            out.append(text.substr(i, length));
            i += length;
        } else {
            out.append("\xEF\xBF\xBD");
            // A broken sequence is replaced as one unit up to its first bad byte, which is then
            // read afresh: E2 82 41 gives one U+FFFD and "A". Stepping at least one byte keeps the
            // loop moving.
            i += valid == 0 ? 1 : valid;
        }
    }
    return out;
}

// The caller must keep at below text.size(), as the lead byte is read unchecked. length is at
// least 1 on return, even for bad input, so a loop can advance by it.
char32_t decodeUtf8(std::string_view text, std::size_t at, std::size_t& length) {
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) {
        length = 1;
        return lead;
    }
    unsigned char low = 0, high = 0;
    const std::size_t size = sequenceLength(lead, low, high);
    const std::size_t valid = validStart(text, at, size, low, high);
    if (size == 0 || valid != size) {
        length = valid == 0 ? 1 : valid;
        return 0xFFFD;
    }
    length = size;
    // The mask strips the length bits from the lead, then each byte adds six bits: E2 82 AC goes
    // 0x2, 0x82, 0x20AC.
    char32_t code = lead & (size == 2 ? 0x1Fu : size == 3 ? 0x0Fu : 0x07u);
    for (std::size_t k = 1; k < size; ++k)
        code = (code << 6) | (static_cast<unsigned char>(text[at + k]) & 0x3Fu);
    return code;
}

// The range of code is left to the caller: a surrogate such as 0xD800 would come out as ED A0 80,
// which isValidUtf8 rejects.
void appendUtf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (code >> 6)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (code >> 12)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (code >> 18)));
        out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

} // namespace corvane
