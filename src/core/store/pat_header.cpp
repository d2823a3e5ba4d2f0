/*
 * Finds where a message's header block ends and splits that block into the fields the list needs.
 * findPatHeaderEnd can be called again as more text arrives; parsePatHeader then joins folded
 * lines in place and hands each logical line to takeLine. The fields are views into the caller's
 * buffer, so they hold only until it is refilled or freed.
 */
#include "core/store/pat_header.h"

#include <cstring>

#include "core/text/ascii.h"

namespace corvane {
namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view trimBlanks(std::string_view text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

// Keys the list uses; bit per field so that only the first occurrence counts.
enum Seen : unsigned {
    SeenMid = 1,
    SeenDate = 2,
    SeenFrom = 4,
    SeenSubject = 8,
    SeenUnread = 16,
    SeenType = 32
};

void takeLine(std::string_view line, PatHeader& header, unsigned& seen) {
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos)
        return;
    const std::string_view key = line.substr(0, colon);
    auto value = [&] { return trimBlanks(line.substr(colon + 1)); };
    auto first = [&](Seen bit, std::string_view& field) {
        // The bit is set even when the value is empty, so an empty first "Subject:" still shuts
        // out a later one.
        if (!(seen & bit)) {
            seen |= bit;
            field = value();
        }
    };
    // The key's length selects the names worth comparing. The key is not trimmed: "Mid : x" has a
    // key of four characters and matches nothing.
    switch (key.size()) {
    case 2:
        if (equalsIgnoringAsciiCase(key, "To")) {
            if (const auto v = value(); !v.empty())
                header.to.push_back(v);
        } else if (equalsIgnoringAsciiCase(key, "Cc")) {
            if (const auto v = value(); !v.empty())
                header.cc.push_back(v);
        }
        break;
    case 3:
        if (equalsIgnoringAsciiCase(key, "Mid"))
            first(SeenMid, header.mid);
        break;
    case 4:
        if (equalsIgnoringAsciiCase(key, "Date"))
            first(SeenDate, header.date);
        else if (equalsIgnoringAsciiCase(key, "From"))
            first(SeenFrom, header.from);
        else if (equalsIgnoringAsciiCase(key, "Type"))
            first(SeenType, header.type);
        break;
    case 7:
        if (equalsIgnoringAsciiCase(key, "Subject"))
            first(SeenSubject, header.subject);
        break;
    case 8:
        if (equalsIgnoringAsciiCase(key, "X-Unread"))
            first(SeenUnread, header.unread);
        break;
    default:
        break;
    }
}

} // namespace

void PatHeader::clear() {
    mid = date = from = subject = unread = type = {};
    to.clear();
    cc.clear();
}

std::size_t findPatHeaderEnd(std::string_view text, std::size_t& from) {
    const char* base = text.data();
    std::size_t pos = from;
    while (pos < text.size()) {
        // pos is a line start: an empty line ends the block here.
        if (base[pos] == '\n')
            return pos;
        // A CR that is the last character so far is left undecided: no LF follows, so from stays
        // at this line and the next call sees the pair whole.
        if (base[pos] == '\r' && pos + 1 < text.size() && base[pos + 1] == '\n')
            return pos;
        const void* lf = std::memchr(base + pos, '\n', text.size() - pos);
        if (lf == nullptr)
            break;
        pos = static_cast<std::size_t>(static_cast<const char*>(lf) - base) + 1;
    }
    // Resume at the unfinished line (or at the end) when more text arrives.
    from = pos;
    // With "Mid: A\r\nDa" read so far, from becomes 8, the start of "Da".
    return kNoHeaderEnd;
}

void parsePatHeader(char* block, std::size_t size, PatHeader& header) {
    header.clear();
    unsigned seen = 0;
    char* const end = block + size;
    // The logical line being gathered: [lineBegin, lineEnd). Folded lines are
    // moved down to follow it, which never overtakes the text still unread.
    char* lineBegin = nullptr;
    char* lineEnd = nullptr;
    char* p = block;
    while (p < end) {
        char* lf = static_cast<char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
        char* next = lf ? lf + 1 : end;
        char* stop = lf ? lf : end;
        if (stop > p && stop[-1] == '\r')
            --stop;
        // A blank at the start of the very first line has nothing to continue, so that line starts
        // a logical line of its own.
        if (lineBegin != nullptr && isBlank(*p)) {
            // A continuation: one blank between the texts.
            while (lineEnd > lineBegin && isBlank(lineEnd[-1]))
                --lineEnd;
            char* q = p;
            while (q < stop && isBlank(*q))
                ++q;
            *lineEnd++ = ' ';
            // The blank just written took at most the place of the old line break, so the text at
            // q is still whole. "Subject: A\r\n  B" becomes "Subject: A B"; the ranges may
            // overlap, hence memmove.
            const auto length = static_cast<std::size_t>(stop - q);
            std::memmove(lineEnd, q, length);
            lineEnd += length;
        } else {
            // A line is complete only when the next one proves to be no continuation. Views taken
            // from it stay intact, because later joins write beyond it.
            if (lineBegin != nullptr)
                takeLine({lineBegin, static_cast<std::size_t>(lineEnd - lineBegin)}, header, seen);
            lineBegin = p;
            lineEnd = stop;
        }
        p = next;
    }
    if (lineBegin != nullptr)
        takeLine({lineBegin, static_cast<std::size_t>(lineEnd - lineBegin)}, header, seen);
}

} // namespace corvane
