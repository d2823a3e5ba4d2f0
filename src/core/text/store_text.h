#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/text/utf8.h"

namespace corvane {

// Texts of the message store and of the settings are bytes in whatever code
// page the mail client or the user wrote. Everywhere Corvane shows or prints
// them they are read the same way: as UTF-8 when the bytes are valid UTF-8,
// otherwise as Windows-1252. A text cut to its capacity inside a character
// (a store's fixed-size field, an older settings file) is valid UTF-8 but for
// an incomplete sequence at its end: it is read as UTF-8 without that piece.

// Whether every byte is below 0x80.
bool isAscii(std::string_view bytes);

// Appends the UTF-8 form of Windows-1252 bytes. The five unassigned bytes
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) become the C1 controls of the same number,
// as the system's own conversion does.
void appendWindows1252AsUtf8(std::string& out, std::string_view bytes);

// bytes as UTF-8 text when they are valid UTF-8, or valid UTF-8 with a
// character of two bytes or more followed by the first bytes of a character
// cut off (those are left out); nothing when they are not UTF-8.
std::optional<std::string_view> utf8Text(std::string_view bytes);

// The text of bytes as UTF-8: utf8Text(bytes) when there is one (plain ASCII
// included), otherwise their Windows-1252 reading.
std::string decodeStoreText(std::string_view bytes);

// Appends decodeStoreText(bytes) to out.
void appendStoreText(std::string& out, std::string_view bytes);

// The longest prefix of at most maxBytes bytes that ends on a character
// boundary when bytes are valid UTF-8 (for other text, simply maxBytes).
std::string_view cutAtCharacter(std::string_view bytes, std::size_t maxBytes);

} // namespace corvane
