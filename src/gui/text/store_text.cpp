#include "gui/text/store_text.h"

// The decoding itself lives in the core, shared with the reports; this file
// only turns its UTF-8 into QString. (The core header has the same name as
// this folder's, hence the path.)
#include "core/text/store_text.h"

namespace corvane::gui {

bool isValidUtf8(std::string_view bytes) {
    return corvane::isValidUtf8(bytes);
}

QString decodeWindows1252(std::string_view bytes) {
    std::string utf8;
    corvane::appendWindows1252AsUtf8(utf8, bytes);
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

QString decodeStoreText(std::string_view bytes) {
    if (corvane::isAscii(bytes))
        return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
    const std::string utf8 = corvane::decodeStoreText(bytes);
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::string toSettingsText(const QString& text, std::size_t capacity) {
    const QByteArray utf8 = text.toUtf8();
    const std::string_view bytes(utf8.constData(), static_cast<std::size_t>(utf8.size()));
    return std::string(corvane::cutAtCharacter(bytes, capacity == 0 ? 0 : capacity - 1));
}

QString fromSettingsText(std::string_view bytes, std::size_t maxBytes) {
    return decodeStoreText(corvane::cutAtCharacter(bytes, maxBytes));
}

} // namespace corvane::gui
