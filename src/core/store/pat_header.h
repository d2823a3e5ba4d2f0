#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace corvane {

// The header fields of one Pat message file that the message list uses.
// Values are views into the text given to parsePatHeader, trimmed of blanks
// and tabs; a field that never occurs is empty.
struct PatHeader {
    std::string_view mid;             // first "Mid"
    std::string_view date;            // first "Date"
    std::string_view from;            // first "From"
    std::string_view subject;         // first "Subject", as written (still encoded)
    std::string_view unread;          // first "X-Unread"
    std::string_view type;            // first "Type" ("Private", "Position Report", ...)
    std::vector<std::string_view> to; // every non-empty "To", in file order
    std::vector<std::string_view> cc; // every non-empty "Cc", in file order

    // Empties every field; the vectors keep their capacity for the next file.
    void clear();
};

// The length of the header block at the start of text: the offset of the
// first empty line (a bare LF or CR LF at a line start). Returns npos when no
// empty line ends within the text. `from` is where the search may resume:
// the offset of a line start that an earlier call with less text reached.
inline constexpr std::size_t kNoHeaderEnd = static_cast<std::size_t>(-1);
std::size_t findPatHeaderEnd(std::string_view text, std::size_t& from);

// Reads the header block (text up to findPatHeaderEnd, the empty line
// excluded). Lines end in LF with an optional CR before it; a line that
// starts with a blank or a tab continues the one before, joined with one
// blank (the joined text is rewritten in place, hence the mutable buffer); a
// line without a colon is ignored; keys match in any letter case.
void parsePatHeader(char* block, std::size_t size, PatHeader& header);

} // namespace corvane
