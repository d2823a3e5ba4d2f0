#include "gui/reports/field_text.h"

#include "gui/text/store_text.h"

namespace corvane::gui {

std::string settingsText(const QString& text, std::size_t capacity) {
    const std::size_t limit = capacity > 0 ? capacity - 1 : 0;
    std::string bytes = text.toStdString();
    if (bytes.size() <= limit)
        return bytes;
    std::size_t end = limit;
    // Step back over continuation bytes to the start of the cut character.
    while (end > 0 && (static_cast<unsigned char>(bytes[end]) & 0xC0) == 0x80)
        --end;
    bytes.resize(end);
    return bytes;
}

QString editText(const std::string& text) {
    // Read as every other store or settings text is (a text cut inside a
    // character, or Windows-1252 bytes, show their characters).
    return decodeStoreText(text);
}

} // namespace corvane::gui
