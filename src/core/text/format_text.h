#pragma once

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace corvane {

// The first maxLength characters of a printf template, shortened further so
// that it never ends inside a conversion ("%-1" of a cut "%-10s").
std::string_view clipTemplate(std::string_view format, std::size_t maxLength);

// Appends value as printf's "%0<width>d" would.
inline void appendZeroPadded(std::string& out, int32_t value, int width) {
    int64_t v = value;
    if (v < 0) {
        out.push_back('-');
        v = -v;
        --width;
    }
    char digits[24];
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits, v);
    (void)ec;
    for (auto count = end - digits; count < width; ++count)
        out.push_back('0');
    out.append(digits, end);
}

// Appends value as printf's "%d" would.
inline void appendDecimal(std::string& out, int64_t value) {
    char digits[24];
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
    (void)ec;
    out.append(digits, end);
}

} // namespace corvane
