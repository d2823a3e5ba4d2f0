#pragma once

#include <cstddef>
#include <string>

#include <QString>

namespace corvane::gui {

// The text of an edit as the settings keep it: UTF-8, at most capacity - 1
// characters and never more bytes than that, cut only between characters so
// that the settings file never holds half a character.
std::string settingsText(const QString& text, std::size_t capacity);

// A settings text for an edit (UTF-8 as the settings hold it).
QString editText(const std::string& text);

} // namespace corvane::gui
