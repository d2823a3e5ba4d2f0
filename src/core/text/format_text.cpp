/*
 * Shortens a printf template in one forward scan that steps over whole conversions, so a cut can
 * only fall before a '%'.
 */
#include "core/text/format_text.h"

#include <cstring>

namespace corvane {

std::string_view clipTemplate(std::string_view format, std::size_t maxLength) {
    if (format.size() > maxLength)
        format = format.substr(0, maxLength);
    std::size_t i = 0;
    while (i < format.size()) {
        if (format[i] != '%') {
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        if (j < format.size() && format[j] == '%') {
            i = j + 1;
            continue;
        }
        // Flags, width, precision and length modifiers up to the conversion letter.
        while (j < format.size() && std::strchr("-+ #0123456789.*hlLqjzt'", format[j]) != nullptr)
            ++j;
        // No conversion letter is left: "ab%-1" becomes "ab", and a "%%" cut in half loses its
        // remaining '%'.
        if (j >= format.size())
            return format.substr(0, i);
        i = j + 1;
    }
    return format;
}

} // namespace corvane
