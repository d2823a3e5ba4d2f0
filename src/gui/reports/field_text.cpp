#include "gui/reports/field_text.h"

#include "gui/text/store_text.h"

namespace corvane::gui {

QString editText(const std::string& text) {
    // Read as every other store or settings text is (a text cut inside a
    // character, or Windows-1252 bytes, show their characters).
    return decodeStoreText(text);
}

} // namespace corvane::gui
