#include "core/io/device_name.h"

#include <array>

namespace corvane {

namespace {

char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool isDigit1To9(char c) {
    return c >= '1' && c <= '9';
}

} // namespace

std::string windowsDeviceName(std::string_view path) {
    // The last name, by either separator: a Windows path may use both, and a
    // path written on Windows may be checked elsewhere.
    const std::size_t slash = path.find_last_of("/\\");
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    // Windows drops trailing dots and blanks from a name, then takes
    // everything before the first dot (or a stream's colon) as the device.
    while (!name.empty() && (name.back() == '.' || name.back() == ' '))
        name.remove_suffix(1);
    name = name.substr(0, name.find_first_of(".:"));
    while (!name.empty() && name.back() == ' ')
        name.remove_suffix(1);

    std::string base;
    for (const char c : name)
        base.push_back(upper(c));
    static constexpr std::array<std::string_view, 6> kFixed = {"CON", "PRN",    "AUX",
                                                               "NUL", "CONIN$", "CONOUT$"};
    for (const std::string_view device : kFixed)
        if (base == device)
            return base;
    if (base.size() == 4 && (base.compare(0, 3, "COM") == 0 || base.compare(0, 3, "LPT") == 0) &&
        isDigit1To9(base[3]))
        return base;
    return {};
}

} // namespace corvane
