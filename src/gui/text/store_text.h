#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include <QString>

namespace corvane::gui {

// Texts of the message store are bytes in whatever code page the mail client
// wrote: shown as UTF-8 when they are valid UTF-8, otherwise as Windows-1252.
QString decodeStoreText(std::string_view bytes);

// Whether bytes are well-formed UTF-8 (no overlong forms, no surrogates,
// nothing above U+10FFFF).
bool isValidUtf8(std::string_view bytes);

// Windows-1252 to Unicode, byte for byte; the five unassigned bytes map to
// the C1 controls of the same number, as the system's own conversion does.
QString decodeWindows1252(std::string_view bytes);

// A text typed by the user as the bytes of a settings field of the given
// capacity (terminator included): UTF-8, cut to capacity - 1 bytes without
// splitting a character.
std::string toSettingsText(const QString& text, std::size_t capacity);

// A settings text for a control: the bytes cut to maxBytes (not splitting a
// character), decoded like the store's texts.
QString fromSettingsText(std::string_view bytes, std::size_t maxBytes = std::string_view::npos);

} // namespace corvane::gui
