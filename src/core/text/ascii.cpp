#include "core/text/ascii.h"

#include "core/text/store_text.h"

namespace corvane {

std::string clipText(std::string_view text, std::size_t capacity) {
    if (capacity == 0)
        return {};
    // Cut at a character boundary: a text cut inside a character would no
    // longer read as UTF-8.
    return std::string(cutAtCharacter(text, capacity - 1));
}

std::string upperCaseAscii(std::string_view text) {
    std::string result(text);
    for (char& c : result)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return result;
}

} // namespace corvane
