#include "core/settings/settings_file.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <span>
#include <utility>
#include <variant>

#include "core/io/atomic_file.h"
#include "core/io/folder_path.h"
#include "core/io/program_folder_files.h"
#include "core/io/regular_file.h"
#include "core/settings/settings_table.h"

namespace corvane {

namespace {

// A settings file is a few hundred bytes; anything this large is not one.
constexpr uint32_t kMaxImageSize = 1u << 20;

// A text field holds a C string: it ends at the first NUL byte.
std::string_view cString(std::string_view text) {
    return text.substr(0, text.find('\0'));
}

std::string_view clipped(std::string_view text, std::size_t capacity) {
    return cString(text).substr(0, capacity - 1);
}

// --- Writing ---------------------------------------------------------------

class ImageWriter {
  public:
    explicit ImageWriter(std::size_t reserve) { bytes_.reserve(reserve); }

    void addInteger(uint8_t tag, int32_t value) {
        uint8_t value_bytes[4];
        uint8_t count = 0;
        auto rest = static_cast<uint32_t>(value);
        do {
            value_bytes[count++] = static_cast<uint8_t>(rest & 0xFF);
            rest >>= 8;
        } while (rest != 0);
        bytes_.push_back(tag);
        bytes_.push_back(count);
        bytes_.insert(bytes_.end(), value_bytes, value_bytes + count);
    }

    void addBoolean(uint8_t tag, bool value) { addInteger(tag, value ? 1 : 0); }

    void addDouble(uint8_t tag, double value) {
        bytes_.push_back(tag);
        bytes_.push_back(8);
        const auto bits = std::bit_cast<uint64_t>(value);
        for (int i = 0; i < 8; ++i)
            bytes_.push_back(static_cast<uint8_t>(bits >> (8 * i)));
    }

    void addText(uint8_t tag, std::string_view text) {
        bytes_.push_back(tag);
        addVarint(text.size());
        bytes_.insert(bytes_.end(), text.begin(), text.end());
    }

    std::vector<uint8_t> finish() {
        bytes_.push_back(0);
        return std::move(bytes_);
    }

  private:
    void addVarint(uint64_t value) {
        while (value >= 0x80) {
            bytes_.push_back(static_cast<uint8_t>(value | 0x80));
            value >>= 7;
        }
        bytes_.push_back(static_cast<uint8_t>(value));
    }

    std::vector<uint8_t> bytes_;
};

std::string columnWidthsText(const std::array<int32_t, 5>& widths) {
    char text[80];
    std::snprintf(text, sizeof text, "%d,%d,%d,%d,%d", widths[0], widths[1], widths[2], widths[3],
                  widths[4]);
    return text;
}

// --- Reading ---------------------------------------------------------------

// Reads a base-128 number at pos; nullopt when it runs past the end or is
// longer than any 64-bit number.
std::optional<uint64_t> readVarint(std::string_view image, std::size_t& pos) {
    uint64_t value = 0;
    for (unsigned shift = 0; shift < 64; shift += 7) {
        if (pos >= image.size())
            return std::nullopt;
        const auto byte = static_cast<uint8_t>(image[pos++]);
        value |= static_cast<uint64_t>(byte & 0x7F) << shift;
        if ((byte & 0x80) == 0)
            return value;
    }
    return std::nullopt;
}

// An image is well formed when every item lies inside it and a terminator
// closes it. Checking this once up front lets every lookup trust the image.
bool imageIsWellFormed(std::string_view image) {
    std::size_t pos = 0;
    for (;;) {
        const auto tag = readVarint(image, pos);
        if (!tag)
            return false;
        if (*tag == 0)
            return true;
        const auto length = readVarint(image, pos);
        if (!length || *length > image.size() - pos)
            return false;
        pos += static_cast<std::size_t>(*length);
    }
}

// The value of the first item with the tag, in a well-formed image.
std::optional<std::string_view> findItem(std::string_view image, uint64_t wanted) {
    std::size_t pos = 0;
    for (;;) {
        const auto tag = readVarint(image, pos);
        if (!tag || *tag == 0)
            return std::nullopt;
        const auto length = readVarint(image, pos);
        if (!length || *length > image.size() - pos)
            return std::nullopt;
        const std::string_view value = image.substr(pos, static_cast<std::size_t>(*length));
        if (*tag == wanted)
            return value;
        pos += value.size();
    }
}

// Integers are little-endian with as many bytes as they need. Bytes past the
// fourth cannot belong to a 32-bit value and are ignored.
std::optional<int32_t> readInteger(std::string_view image, uint8_t tag) {
    const auto value = findItem(image, tag);
    if (!value)
        return std::nullopt;
    uint32_t result = 0;
    for (std::size_t i = 0; i < value->size() && i < 4; ++i)
        result |= static_cast<uint32_t>(static_cast<uint8_t>((*value)[i])) << (8 * i);
    return static_cast<int32_t>(result);
}

std::optional<bool> readBoolean(std::string_view image, uint8_t tag) {
    const auto value = readInteger(image, tag);
    if (!value)
        return std::nullopt;
    return *value != 0;
}

// A double item must hold exactly 8 bytes; one of another length counts as
// missing rather than being read from the bytes of its neighbours.
std::optional<double> readDouble(std::string_view image, uint8_t tag) {
    const auto value = findItem(image, tag);
    if (!value || value->size() != 8)
        return std::nullopt;
    uint64_t bits = 0;
    for (std::size_t i = 0; i < 8; ++i)
        bits |= static_cast<uint64_t>(static_cast<uint8_t>((*value)[i])) << (8 * i);
    return std::bit_cast<double>(bits);
}

std::optional<std::string> readText(std::string_view image, uint8_t tag, std::size_t capacity) {
    const auto value = findItem(image, tag);
    if (!value)
        return std::nullopt;
    return std::string(clipped(*value, capacity));
}

bool isBlank(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Reads up to five comma-separated numbers as sscanf's "%ld,%ld,%ld,%ld,%ld"
// does: each may follow white space and carry a sign; the first field that is
// not a number ends the scan and the later widths keep their values. A number
// beyond 32 bits saturates, as a 32-bit long does.
void parseColumnWidths(std::string_view text, std::array<int32_t, 5>& widths) {
    std::size_t pos = 0;
    for (std::size_t field = 0; field < widths.size(); ++field) {
        if (field > 0) {
            if (pos >= text.size() || text[pos] != ',')
                return;
            ++pos;
        }
        while (pos < text.size() && isBlank(text[pos]))
            ++pos;
        bool negative = false;
        if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
            negative = text[pos++] == '-';
        if (pos >= text.size() || text[pos] < '0' || text[pos] > '9')
            return;
        int64_t value = 0;
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
            if (value <= INT32_MAX)
                value = value * 10 + (text[pos] - '0');
            ++pos;
        }
        if (negative)
            value = -value;
        widths[field] = static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
    }
}

} // namespace

namespace {

using PS = ProgramSettings;

// Adds the item of one row, in the form its kind takes in the file.
struct ItemAdder {
    ImageWriter& writer;
    const ProgramSettings& s;
    const SettingField& field;
    void operator()(std::string PS::*m) const {
        writer.addText(field.tag, clipped(s.*m, field.capacity));
    }
    void operator()(std::optional<std::string> PS::*m) const {
        const std::optional<std::string>& value = s.*m;
        writer.addText(field.tag, value ? cString(*value) : std::string_view());
    }
    void operator()(DateSerial PS::*m) const { writer.addDouble(field.tag, s.*m); }
    void operator()(bool PS::*m) const { writer.addBoolean(field.tag, s.*m); }
    void operator()(int32_t PS::*m) const { writer.addInteger(field.tag, s.*m); }
    void operator()(uint32_t PS::*m) const {
        writer.addInteger(field.tag, static_cast<int32_t>(s.*m));
    }
    void operator()(std::array<int32_t, 5> PS::*m) const {
        writer.addText(field.tag, columnWidthsText(s.*m));
    }
    void operator()(const SettingEnum& e) const {
        writer.addInteger(field.tag, static_cast<int32_t>(e.get(s)));
    }
    void operator()(CsvColumns PS::*m) const {
        writer.addText(field.tag, clipped(csvColumnsText(s.*m), field.capacity));
    }
};

// Reads the item of one row into its field; false when the item is missing
// (or, for a double, has the wrong length), so that the missing value applies.
struct ItemReader {
    std::string_view image;
    ProgramSettings& s;
    const SettingField& field;
    bool operator()(std::string PS::*m) const {
        auto text = readText(image, field.tag, field.capacity);
        if (text)
            s.*m = std::move(*text);
        return text.has_value();
    }
    bool operator()(std::optional<std::string> PS::*m) const {
        // The history's first line is the install folder in force.
        const auto history = findItem(image, field.tag);
        if (history) {
            s.*m = std::string(cString(*history));
            s.installFolderFromHistory();
        }
        return history.has_value();
    }
    bool operator()(DateSerial PS::*m) const { return store(m, readDouble(image, field.tag)); }
    bool operator()(bool PS::*m) const { return store(m, readBoolean(image, field.tag)); }
    bool operator()(int32_t PS::*m) const { return store(m, readInteger(image, field.tag)); }
    bool operator()(uint32_t PS::*m) const {
        const auto value = readInteger(image, field.tag);
        if (value)
            s.*m = static_cast<uint32_t>(*value);
        return value.has_value();
    }
    bool operator()(std::array<int32_t, 5> PS::*m) const {
        const auto text = readText(image, field.tag, field.capacity);
        if (text)
            parseColumnWidths(*text, s.*m);
        return text.has_value();
    }
    // A number this version does not know (written by a later one) reads as
    // missing rather than as a value no code path handles.
    bool operator()(const SettingEnum& e) const {
        const auto value = readInteger(image, field.tag);
        if (!value || *value < field.min || *value > field.max)
            return false;
        e.set(s, *value);
        return true;
    }
    // Names a later version added are left out; a text with no known name
    // reads as missing.
    bool operator()(CsvColumns PS::*m) const {
        const auto text = readText(image, field.tag, field.capacity);
        const auto columns = text ? readStoredCsvColumns(*text) : std::nullopt;
        if (columns)
            s.*m = *columns;
        return columns.has_value();
    }

    template <typename T, typename V> bool store(T PS::*m, const std::optional<V>& value) const {
        if (value)
            s.*m = *value;
        return value.has_value();
    }
};

void addItem(ImageWriter& writer, const ProgramSettings& s, const SettingField& field) {
    std::visit(ItemAdder{writer, s, field}, field.member);
}

} // namespace

std::vector<uint8_t> encodeSettingsImage(const ProgramSettings& s) {
    const std::size_t historySize = s.installFolderHistory ? s.installFolderHistory->size() : 0;
    ImageWriter writer(512 + historySize);
    const std::span<const uint8_t> historic = historicWriteOrder();
    for (const uint8_t tag : historic)
        for (const SettingField& field : settingFields())
            if (field.tag == tag)
                addItem(writer, s, field);
    for (const SettingField& field : settingFields())
        if (field.tag != 0 &&
            std::find(historic.begin(), historic.end(), field.tag) == historic.end())
            addItem(writer, s, field);
    return writer.finish();
}

bool decodeSettingsImage(std::string_view image, ProgramSettings& s) {
    if (!imageIsWellFormed(image))
        return false;
    // One clock reading serves both missing limits.
    std::optional<DateSerial> now;
    for (const SettingField& field : settingFields()) {
        if (field.tag == 0 || !field.read)
            continue;
        if (!std::visit(ItemReader{image, s, field}, field.member))
            applySettingValue(s, field, field.missing, now);
    }
    return true;
}

bool loadSettings(ProgramSettings& s) {
    // The path first, so that saveSettings always has one. The Data folder
    // is made by the first save, not here: a first run that is cancelled
    // leaves nothing behind. Where it could never be made, the record stays
    // as it was.
    const std::string dataFolder = s.dataFolder();
    s.configPath = ProgramFolder{s.programFolder}.settingsFile();
    if (!folderPathCanBeMade(dataFolder))
        return false;

    // Read as the store files are read: never block on a FIFO, nothing but a
    // regular file, and no more than the largest image could need.
    const RegularFileHead file = readRegularFileHead(s.configPath, 4 + std::size_t{kMaxImageSize});
    if (file.status == RegularFileStatus::CannotOpen) {
        // A first run: the rows marked for it take their missing-tag values.
        std::optional<DateSerial> now;
        for (const SettingField& field : settingFields())
            if (field.firstRun)
                applySettingValue(s, field, field.missing, now);
        return false;
    }
    // A folder, FIFO or device at the path, or a read error: damaged, like a
    // short file; the record stays as it was.
    if (file.status != RegularFileStatus::Ok || file.bytes.size() < 4)
        return false;
    const auto byte = [&](std::size_t i) {
        return static_cast<uint32_t>(static_cast<uint8_t>(file.bytes[i]));
    };
    const uint32_t size = byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24;
    if (size > kMaxImageSize || file.bytes.size() - 4 < size)
        return false;
    return decodeSettingsImage(std::string_view(file.bytes).substr(4, size), s);
}

bool saveSettings(const ProgramSettings& s, std::string* error) {
    if (s.configPath.empty()) {
        if (error)
            *error = "no path for the settings file";
        return false;
    }
    if (!createFolderPath(folderOfPath(s.configPath))) {
        if (error)
            *error = s.configPath + ": its folder cannot be made";
        return false;
    }
    const std::vector<uint8_t> image = encodeSettingsImage(s);
    const auto size = static_cast<uint32_t>(image.size());
    const char prefix[4] = {static_cast<char>(size & 0xFF), static_cast<char>((size >> 8) & 0xFF),
                            static_cast<char>((size >> 16) & 0xFF),
                            static_cast<char>((size >> 24) & 0xFF)};
    // The settings file is Corvane's own: never a link, never a file with other names.
    AtomicFile file(s.configPath, FileRole::Own);
    const bool written =
        file.open() && file.write(std::string_view(prefix, 4)) &&
        file.write(std::string_view(reinterpret_cast<const char*>(image.data()), image.size())) &&
        file.commit();
    if (!written && error)
        *error = file.errorString();
    return written;
}

} // namespace corvane
