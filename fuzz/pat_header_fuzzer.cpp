// Arbitrary bytes as the start of a Pat message file. The header block found
// in pieces must be the one found at once; the in-place header reader must
// agree with a plain reading on strings; every decoded subject must be valid
// UTF-8 and every date whole minutes or the zero date; nothing may crash.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/settings/program_settings.h"
#include "core/store/pat_date.h"
#include "core/store/pat_header.h"
#include "core/store/pat_subject.h"
#include "core/text/store_text.h"

namespace {

using namespace corvane;

// A text of blanks alone returns early, since substr with npos as its start would throw.
std::string trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t");
    if (b == std::string::npos)
        return {};
    return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

struct Reference {
    std::string mid, date, from, subject, unread;
    std::vector<std::string> to, cc;
};

// Works in two passes: the block is first split into lines with folded ones joined, then each line
// is cut at its first colon. Of the five single fields the first occurrence counts, while To and
// Cc collect each value that is not empty, in file order.
Reference readPlainly(std::string_view block) {
    std::vector<std::string> lines;
    std::size_t pos = 0;
    while (pos < block.size()) {
        std::size_t lf = block.find('\n', pos);
        std::string line(
            block.substr(pos, lf == std::string_view::npos ? std::string_view::npos : lf - pos));
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // A line starting with a blank continues the one before it: "Subject: a " followed by "\t
        // b" becomes "Subject: a b". The very first line has nothing to continue, so it is kept as
        // it stands.
        if (!lines.empty() && !line.empty() && (line[0] == ' ' || line[0] == '\t')) {
            std::string& last = lines.back();
            while (!last.empty() && (last.back() == ' ' || last.back() == '\t'))
                last.pop_back();
            last += ' ';
            // For a line of blanks alone find_first_not_of gives npos; min turns that into the
            // line's length, so substr yields an empty text instead of throwing.
            last += line.substr(std::min(line.size(), line.find_first_not_of(" \t")));
        } else {
            lines.push_back(line);
        }
        if (lf == std::string_view::npos)
            break;
        pos = lf + 1;
    }
    Reference r;
    // Tracked apart from the values, because a first "Mid:" with an empty value must still shut
    // out a later one.
    bool seen[5] = {};
    for (const auto& line : lines) {
        const auto colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        // The key is not trimmed, so "Mid :" matches no field.
        const std::string key = upperCaseAscii(line.substr(0, colon));
        const std::string value = trim(line.substr(colon + 1));
        const char* names[5] = {"MID", "DATE", "FROM", "SUBJECT", "X-UNREAD"};
        std::string* fields[5] = {&r.mid, &r.date, &r.from, &r.subject, &r.unread};
        for (int i = 0; i < 5; ++i)
            if (key == names[i] && !seen[i]) {
                seen[i] = true;
                *fields[i] = value;
            }
        if (key == "TO" && !value.empty())
            r.to.push_back(value);
        if (key == "CC" && !value.empty())
            r.cc.push_back(value);
    }
    return r;
}

bool same(const std::vector<std::string_view>& a, const std::vector<std::string>& b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    // In pieces (as the reader gets it from read calls) and at once.
    std::size_t from = 0;
    const std::size_t whole = findPatHeaderEnd(text, from);
    std::size_t resume = 0;
    std::size_t pieces = kNoHeaderEnd;
    std::size_t n = 0;
    do {
        // Each prefix is about half as long again as the last: with data[0] % 7 equal to 0 the
        // lengths run 1, 2, 4, 7, 11, 17, up to size. The first byte shifts the cuts, and is read
        // only when there is one.
        n = std::min(size, n + 1 + n / 2 + (size ? data[0] % 7 : 0));
        pieces = findPatHeaderEnd(text.substr(0, n), resume);
    } while (pieces == kNoHeaderEnd && n < size);
    if (size > 0 && pieces != whole)
        std::abort();

    const std::string_view block = text.substr(0, whole == kNoHeaderEnd ? size : whole);
    // The in-place reader gets its own copy, so readPlainly still sees the original bytes. The
    // buffer must outlive the comparisons, as header.to and header.cc hold views.
    std::string buffer(block);
    PatHeader header;
    parsePatHeader(buffer.data(), buffer.size(), header);
    const Reference r = readPlainly(block);
    if (header.mid != r.mid || header.date != r.date || header.from != r.from ||
        header.subject != r.subject || header.unread != r.unread || !same(header.to, r.to) ||
        !same(header.cc, r.cc))
        std::abort();

    std::string subject;
    decodePatSubject(text, subject);
    if (!isValidUtf8(subject) || !isValidUtf8(cutAtCharacter(subject, kPatTextLimit)))
        std::abort();
    // The raw input need not be UTF-8, so only the length of its cut is checked here.
    if (cutAtCharacter(text, kPatTextLimit).size() > kPatTextLimit)
        std::abort();

    // A NaN passes the first test but fails the second, because fmod then gives NaN, which differs
    // from 0.
    const DateSerial date = parsePatDate(text.substr(0, 64));
    if (date < 0 || std::fmod(date, 60.0) != 0)
        std::abort();
    return 0;
}
