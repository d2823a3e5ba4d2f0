#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>

#include "temp_folder.h"

namespace corvane::test {

using corvane::testing::TempFolder;

// One line of an index file: fields joined by byte 1.
inline std::string fields(std::initializer_list<std::string_view> parts) {
    std::string line;
    bool first = true;
    for (auto part : parts) {
        if (!first)
            line += '\x01';
        line += part;
        first = false;
    }
    return line;
}

// An index line with the nine fields Corvane reads (4 to 7 filled with noise).
inline std::string indexLine(std::string_view id, std::string_view date, std::string_view sender,
                             std::string_view subject, std::string_view folder) {
    return fields({id, date, sender, "1", "0", "False", "2048", subject, folder, "True"});
}

// A recipient line: identifier, a number, the address.
inline std::string recipientLine(std::string_view id, std::string_view address) {
    return fields({id, "0", address});
}

} // namespace corvane::test
