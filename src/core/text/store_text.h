#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace corvane {

// Texts of the message store and of the settings are bytes in whatever code
// page the mail client or the user wrote. Everywhere Corvane shows or prints
// them they are read the same way: as UTF-8 when the bytes are valid UTF-8,
// otherwise as Windows-1252.

// Whether bytes are well-formed UTF-8 (no overlong forms, no surrogates,
// nothing above U+10FFFF).
bool isValidUtf8(std::string_view bytes);

// Whether every byte is below 0x80.
bool isAscii(std::string_view bytes);

// Appends the UTF-8 form of Windows-1252 bytes. The five unassigned bytes
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) become the C1 controls of the same number,
// as the system's own conversion does.
void appendWindows1252AsUtf8(std::string& out, std::string_view bytes);

// The text of bytes as UTF-8: the bytes themselves when they are valid UTF-8
// (plain ASCII included), otherwise their Windows-1252 reading.
std::string decodeStoreText(std::string_view bytes);

// Appends decodeStoreText(bytes) to out.
void appendStoreText(std::string& out, std::string_view bytes);

// The longest prefix of at most maxBytes bytes that ends on a character
// boundary when bytes are valid UTF-8 (for other text, simply maxBytes).
std::string_view cutAtCharacter(std::string_view bytes, std::size_t maxBytes);

} // namespace corvane
