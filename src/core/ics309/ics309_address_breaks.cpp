#include "core/ics309/ics309_address_breaks.h"

#include <algorithm>
#include <vector>

namespace corvane::pdf {

namespace {

constexpr std::string_view kLineSeparator = "\u2028";

// How good a break before text[at] is: 0 none, 1 after a hyphen, 2 after a
// blank, an at sign or a dot. Never before the first or after the last
// character, nor between two break characters ("a..b" breaks after both).
int breakRank(std::string_view text, std::size_t at) {
    if (at == 0 || at >= text.size())
        return 0;
    const char before = text[at - 1];
    const char next = text[at];
    if (next == ' ' || next == '@' || next == '.' || next == '-')
        return 0;
    if (before == ' ' || before == '@' || before == '.')
        return 2;
    return before == '-' ? 1 : 0;
}

// The line from begin to end as it is drawn: without the blank it broke at.
std::string_view lineOf(std::string_view text, std::size_t begin, std::size_t end) {
    std::string_view line = text.substr(begin, end - begin);
    while (!line.empty() && line.back() == ' ')
        line.remove_suffix(1);
    return line;
}

} // namespace

double widestAddressPiece(std::string_view text, const MeasureText& measure) {
    double widest = 0;
    std::size_t begin = 0;
    for (std::size_t at = 1; at <= text.size(); ++at) {
        if (at < text.size() && breakRank(text, at) == 0)
            continue;
        const std::string_view piece = lineOf(text, begin, at);
        if (!piece.empty())
            widest = std::max(widest, measure(piece));
        begin = at;
    }
    return widest;
}

std::string_view breakAddress(std::string_view text, double width, const MeasureText& measure,
                              std::string& scratch) {
    if (measure(text) <= width)
        return text;
    scratch.clear();
    std::vector<std::size_t> breaks;
    std::size_t begin = 0;
    while (begin < text.size()) {
        if (measure(text.substr(begin)) <= width) {
            scratch += text.substr(begin);
            break;
        }
        breaks.clear();
        for (std::size_t at = begin + 1; at < text.size(); ++at)
            if (breakRank(text, at) > 0)
                breaks.push_back(at);
        if (breaks.empty()) { // one piece: the layout breaks it where it must
            scratch += text.substr(begin);
            break;
        }
        // The breaks whose line fits: a prefix of them, the line growing
        // with each.
        std::size_t lo = 0, hi = breaks.size(); // breaks[0, lo) fit
        while (lo < hi) {
            const std::size_t mid = (lo + hi) / 2;
            if (measure(lineOf(text, begin, breaks[mid])) <= width)
                lo = mid + 1;
            else
                hi = mid;
        }
        std::size_t cut = breaks.front(); // none fits: the first piece alone
        if (lo > 0) {
            cut = breaks[lo - 1];
            for (std::size_t i = lo; i-- > 0;)
                if (breakRank(text, breaks[i]) == 2) {
                    cut = breaks[i];
                    break;
                }
        }
        scratch += lineOf(text, begin, cut);
        scratch += kLineSeparator;
        begin = cut;
    }
    return scratch;
}

} // namespace corvane::pdf
