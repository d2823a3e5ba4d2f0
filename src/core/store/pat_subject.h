#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace corvane {

// The longest text a Pat message keeps in the list (bytes).
inline constexpr std::size_t kPatTextLimit = 255;

// A Subject value as UTF-8: RFC 2047 encoded words (Q or B) in UTF-8,
// ISO-8859-1, ISO-8859-15, Windows-1252 or US-ASCII are decoded and the blanks
// between two adjacent decoded words dropped; a malformed word or one in
// another charset stays as written. The other bytes stay as they are when the
// whole value is valid UTF-8, otherwise each is read as Windows-1252. The
// result replaces out's contents (its capacity is reused).
void decodePatSubject(std::string_view value, std::string& out);

} // namespace corvane
