#pragma once

#include <cstddef>
#include <string>

#include <QString>

namespace corvane::gui {

// (An edit's text goes into the settings through toSettingsText,
// gui/text/store_text.h.)

// A settings text for an edit (UTF-8 as the settings hold it).
QString editText(const std::string& text);

} // namespace corvane::gui
