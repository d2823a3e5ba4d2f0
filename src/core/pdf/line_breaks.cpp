#include "core/pdf/line_breaks.h"

#include <algorithm>

namespace corvane::pdf {

using C = LineBreakClass;

LineBreakClass lineBreakClass(char32_t c) {
    if (c < 0x7F && c >= 'a' && c <= 'z')
        return C::AL; // the common case first
    const LineBreakRange* end = kLineBreakRanges + kLineBreakRangeCount;
    const LineBreakRange* found = std::upper_bound(
        kLineBreakRanges, end, c, [](char32_t v, const LineBreakRange& r) { return v < r.first; });
    if (found == kLineBreakRanges)
        return C::AL;
    --found;
    return c <= found->last ? found->value : C::AL;
}

namespace {

bool in(C c, std::initializer_list<C> set) {
    return std::find(set.begin(), set.end(), c) != set.end();
}

bool isOpen(C c) {
    return c == C::OP || c == C::OPW;
}
bool isClose(C c) {
    return c == C::CL || c == C::CP || c == C::CPW;
}
bool isLetter(C c) {
    return c == C::AL || c == C::HL;
}
bool isHangul(C c) {
    return in(c, {C::JL, C::JV, C::JT, C::H2, C::H3});
}

// Between a (the class before, marks attached to it) and b, with before the
// last class that is not a blank ahead of a (a itself when it is not one),
// and ahead the class before a. Only the rules after LB10.
LineBreak pair(C ahead, C a, C before, C b, int regionalCount) {
    if (a == C::WJ || b == C::WJ) // LB11
        return LineBreak::None;
    if (a == C::GL) // LB12
        return LineBreak::None;
    if (b == C::GL && !in(a, {C::SP, C::BA, C::HY})) // LB12a
        return LineBreak::None;
    if (isClose(b) || in(b, {C::EX, C::IS, C::SY})) // LB13
        return LineBreak::None;
    if (isOpen(before)) // LB14: OP SP* ×
        return LineBreak::None;
    if (before == C::QU && isOpen(b)) // LB15
        return LineBreak::None;
    if (isClose(before) && b == C::NS) // LB16
        return LineBreak::None;
    if (before == C::B2 && b == C::B2) // LB17
        return LineBreak::None;
    if (a == C::SP) // LB18
        return LineBreak::Allow;
    if (a == C::QU || b == C::QU) // LB19
        return LineBreak::None;
    if (a == C::CB || b == C::CB) // LB20
        return LineBreak::Allow;
    if (in(b, {C::BA, C::HY, C::NS}) || a == C::BB) // LB21
        return LineBreak::None;
    if (ahead == C::HL && in(a, {C::HY, C::BA})) // LB21a
        return LineBreak::None;
    if (a == C::SY && b == C::HL) // LB21b
        return LineBreak::None;
    if (b == C::IN) // LB22
        return LineBreak::None;
    if ((isLetter(a) && b == C::NU) || (a == C::NU && isLetter(b))) // LB23
        return LineBreak::None;
    if ((a == C::PR && in(b, {C::ID, C::EB, C::EM})) ||
        (in(a, {C::ID, C::EB, C::EM}) && b == C::PO)) // LB23a
        return LineBreak::None;
    if ((in(a, {C::PR, C::PO}) && isLetter(b)) || (isLetter(a) && in(b, {C::PR, C::PO}))) // LB24
        return LineBreak::None;
    // LB25: numbers with their signs and separators.
    if ((isClose(a) && in(b, {C::PO, C::PR})) || (in(a, {C::PO, C::PR}) && isOpen(b)) ||
        (in(a, {C::PO, C::PR, C::HY, C::IS, C::NU, C::SY}) && b == C::NU) ||
        (a == C::NU && in(b, {C::PO, C::PR})))
        return LineBreak::None;
    // LB26, LB27: Korean syllable blocks.
    if ((a == C::JL && in(b, {C::JL, C::JV, C::H2, C::H3})) ||
        (in(a, {C::JV, C::H2}) && in(b, {C::JV, C::JT})) || (in(a, {C::JT, C::H3}) && b == C::JT) ||
        (isHangul(a) && b == C::PO) || (a == C::PR && isHangul(b)))
        return LineBreak::None;
    if (isLetter(a) && isLetter(b)) // LB28
        return LineBreak::None;
    if (a == C::IS && isLetter(b)) // LB29
        return LineBreak::None;
    if ((in(a, {C::AL, C::HL, C::NU}) && b == C::OP) ||
        (a == C::CP && in(b, {C::AL, C::HL, C::NU}))) // LB30
        return LineBreak::None;
    if (a == C::RI && b == C::RI && regionalCount % 2 == 1) // LB30a
        return LineBreak::None;
    if (a == C::EB && b == C::EM) // LB30b
        return LineBreak::None;
    return LineBreak::Allow; // LB31
}

} // namespace

void findLineBreaks(const char32_t* text, std::size_t length, LineBreak* out) {
    if (length == 0)
        return;
    C raw = lineBreakClass(text[0]);
    C a = raw == C::CM || raw == C::ZWJ ? C::AL : raw; // LB10
    C ahead = C::SP;
    C before = a;
    bool afterZeroWidth = a == C::ZW;
    int regionalCount = a == C::RI ? 1 : 0;
    for (std::size_t i = 1; i < length; ++i) {
        const C previousRaw = raw;
        raw = lineBreakClass(text[i]);
        C b = raw;
        LineBreak& result = out[i - 1];
        if (a == C::BK || a == C::LF || a == C::NL || (a == C::CR && b != C::LF)) { // LB4, LB5
            result = LineBreak::Must;
        } else if (in(b, {C::BK, C::CR, C::LF, C::NL, C::SP, C::ZW})) { // LB6, LB7
            result = LineBreak::None;
        } else if (afterZeroWidth) { // LB8: ZW SP* ÷
            result = LineBreak::Allow;
        } else if (previousRaw == C::ZWJ) { // LB8a
            result = LineBreak::None;
        } else if ((b == C::CM || b == C::ZWJ) && !in(a, {C::SP, C::ZW, C::CR})) {
            // LB9: marks and joiners take the class of what they follow.
            result = LineBreak::None;
            continue;
        } else {
            if (b == C::CM || b == C::ZWJ)
                b = C::AL; // LB10
            result = pair(ahead, a, before, b, regionalCount);
        }
        if (b == C::CM || b == C::ZWJ)
            b = C::AL;
        ahead = a;
        a = b;
        if (b != C::SP)
            before = b;
        afterZeroWidth = b == C::ZW || (afterZeroWidth && b == C::SP);
        regionalCount = b == C::RI ? regionalCount + 1 : 0;
    }
    out[length - 1] = LineBreak::Must; // LB3
}

} // namespace corvane::pdf
