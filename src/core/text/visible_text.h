#pragma once

#include <string>
#include <string_view>

namespace corvane {

// Texts from outside (a remote station's subject, a file name in a mailbox)
// may hold control characters that would forge a line of a listing or of the
// log, or act on the operator's terminal. These helpers make them visible.

// Whether text holds a C0 control character (bytes 0x00 to 0x1F), DEL, or a
// C1 control (U+0080 to U+009F) written in UTF-8.
bool hasControlCharacter(std::string_view text);

// text with each of those characters written as a visible escape: "\n",
// "\r", "\t", "\x1b" for the other C0 bytes and DEL, "\u009b" for the C1
// controls. Every other byte is kept as it is, a backslash too.
std::string visibleText(std::string_view text);

// visibleText, except that line feeds stay as they are.
std::string visibleTextKeepingLines(std::string_view text);

} // namespace corvane
