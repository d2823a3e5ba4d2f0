#include "settings/settings_file.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

#include "io/atomic_file.h"
#include "io/regular_file.h"
#include "settings/folder_path.h"

namespace corvane {

namespace {

// Tags of the items, one per saved field.
enum Tag : uint8_t {
    kStartLimit = 10,
    kEndLimit = 11,
    kFolderMask = 12,
    kColumnWidths = 13,
    kInstallFolder = 14,
    kListSortKey = 15,
    kPageWidth = 16,
    kColumnWidth = 17,
    kMessagesPerPage = 18,
    kReservedLayoutValue = 19,
    kNoEndLimit = 20,
    kCsvPath = 21,
    kCombineRecipients = 22,
    kTaskNumber = 23,
    kOperationalPeriod = 24,
    kTaskName = 25,
    kOperatorName = 26,
    kStationId = 27,
    kIcsPdfPath = 28,
    kOpenPdfAfter = 29,
    kOpenCsvAfter = 30,
    kNoStartLimit = 31,
    kHistory = 32,
    kTimeMode = 33,
    kCallSign = 34,
    // Added in 1.10; written after the history so that the items of older
    // files keep their bytes and older readers skip these by their length.
    kPaperSize = 35,
    kPdfEngine = 36,
    kWindowLeft = 37,
    kWindowTop = 38,
    kWindowWidth = 39,
    kWindowHeight = 40,
};

constexpr double kThirtyDays = 2592000;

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

std::vector<uint8_t> encodeSettingsImage(const ProgramSettings& s) {
    const std::string_view history =
        s.installFolderHistory ? cString(*s.installFolderHistory) : std::string_view();
    ImageWriter writer(512 + history.size());
    writer.addText(kCallSign, clipped(s.callSign, kCallSignCapacity));
    writer.addInteger(kFolderMask, static_cast<int32_t>(s.folderMask));
    writer.addDouble(kStartLimit, s.startLimit);
    writer.addBoolean(kNoStartLimit, s.noStartLimit);
    writer.addDouble(kEndLimit, s.endLimit);
    writer.addBoolean(kNoEndLimit, s.noEndLimit);
    writer.addInteger(kTimeMode, s.timeMode);
    writer.addInteger(kListSortKey, s.listSortKey);
    writer.addText(kColumnWidths, columnWidthsText(s.columnWidths));
    writer.addText(kInstallFolder, clipped(s.installFolder, kPathCapacity));
    writer.addText(kIcsPdfPath, clipped(s.icsPdfPath, kPathCapacity));
    writer.addText(kCsvPath, clipped(s.csvPath, kPathCapacity));
    writer.addInteger(kPageWidth, s.pageWidth);
    writer.addInteger(kColumnWidth, s.columnWidth);
    writer.addInteger(kMessagesPerPage, s.messagesPerPage);
    writer.addInteger(kReservedLayoutValue, s.reservedLayoutValue);
    writer.addBoolean(kCombineRecipients, s.combineRecipients);
    writer.addText(kTaskNumber, clipped(s.icsTaskNumber, kHeaderTextCapacity));
    writer.addText(kOperationalPeriod, clipped(s.icsOperationalPeriod, kHeaderTextCapacity));
    writer.addText(kTaskName, clipped(s.icsTaskName, kHeaderTextCapacity));
    writer.addText(kOperatorName, clipped(s.icsOperatorName, kHeaderTextCapacity));
    writer.addText(kStationId, clipped(s.icsStationId, kHeaderTextCapacity));
    writer.addBoolean(kOpenPdfAfter, s.openPdfAfter);
    writer.addBoolean(kOpenCsvAfter, s.openCsvAfter);
    writer.addText(kHistory, history);
    writer.addInteger(kPaperSize, static_cast<int32_t>(s.paperSize));
    writer.addInteger(kPdfEngine, static_cast<int32_t>(s.pdfEngine));
    writer.addInteger(kWindowLeft, s.windowLeft);
    writer.addInteger(kWindowTop, s.windowTop);
    writer.addInteger(kWindowWidth, s.windowWidth);
    writer.addInteger(kWindowHeight, s.windowHeight);
    return writer.finish();
}

bool decodeSettingsImage(std::string_view image, ProgramSettings& s) {
    if (!imageIsWellFormed(image))
        return false;

    s.callSign = readText(image, kCallSign, kCallSignCapacity).value_or("");
    s.folderMask = static_cast<uint32_t>(readInteger(image, kFolderMask).value_or(15));
    // The two missing-limit defaults take their own clock readings, end first.
    if (auto end = readDouble(image, kEndLimit))
        s.endLimit = *end;
    else
        s.endLimit = currentLocalSerial();
    if (auto start = readDouble(image, kStartLimit))
        s.startLimit = *start;
    else
        s.startLimit = currentLocalSerial() - kThirtyDays;
    s.noStartLimit = readBoolean(image, kNoStartLimit).value_or(true);
    s.noEndLimit = readBoolean(image, kNoEndLimit).value_or(true);
    s.timeMode = readInteger(image, kTimeMode).value_or(2);
    if (auto widths = readText(image, kColumnWidths, kColumnWidthsTextCapacity))
        parseColumnWidths(*widths, s.columnWidths);
    s.installFolder =
        readText(image, kInstallFolder, kPathCapacity).value_or(defaultInstallFolder());
    s.icsPdfPath = readText(image, kIcsPdfPath, kPathCapacity).value_or("");
    s.csvPath = readText(image, kCsvPath, kPathCapacity)
                    .value_or(clipText(s.dataFolder() + "MessageLog.csv", kPathCapacity));
    s.pageWidth = readInteger(image, kPageWidth).value_or(1500);
    s.columnWidth = readInteger(image, kColumnWidth).value_or(150);
    s.messagesPerPage = readInteger(image, kMessagesPerPage).value_or(40);
    s.reservedLayoutValue = readInteger(image, kReservedLayoutValue).value_or(11);
    s.combineRecipients = readBoolean(image, kCombineRecipients).value_or(true);
    s.icsTaskNumber = readText(image, kTaskNumber, kHeaderTextCapacity).value_or("");
    s.icsOperationalPeriod = readText(image, kOperationalPeriod, kHeaderTextCapacity).value_or("");
    s.icsTaskName = readText(image, kTaskName, kHeaderTextCapacity).value_or("");
    s.icsOperatorName = readText(image, kOperatorName, kHeaderTextCapacity).value_or("");
    s.icsStationId = readText(image, kStationId, kHeaderTextCapacity).value_or("");
    s.openPdfAfter = readBoolean(image, kOpenPdfAfter).value_or(true);
    s.openCsvAfter = readBoolean(image, kOpenCsvAfter).value_or(true);
    // A number this version does not know (written by a later one) reads as
    // the default rather than as a value no code path handles.
    const int32_t paper = readInteger(image, kPaperSize).value_or(0);
    s.paperSize =
        paper == static_cast<int32_t>(PaperSize::Letter) ? PaperSize::Letter : PaperSize::A4;
    const int32_t engine = readInteger(image, kPdfEngine).value_or(0);
    const bool knownEngine = engine == static_cast<int32_t>(PdfEngine::Builtin) ||
                             engine == static_cast<int32_t>(PdfEngine::Converter);
    s.pdfEngine = knownEngine ? static_cast<PdfEngine>(engine) : PdfEngine::Auto;
    s.windowLeft = readInteger(image, kWindowLeft).value_or(0);
    s.windowTop = readInteger(image, kWindowTop).value_or(0);
    s.windowWidth = readInteger(image, kWindowWidth).value_or(0);
    s.windowHeight = readInteger(image, kWindowHeight).value_or(0);
    // listSortKey (tag 15) is never read: nothing may change the list order.

    // The history's first line is the install folder in force; without a
    // history the folder read above starts one.
    if (auto history = findItem(image, kHistory)) {
        s.installFolderHistory = std::string(cString(*history));
        s.installFolderFromHistory();
    } else if (!s.installFolder.empty()) {
        s.installFolderHistory = s.installFolder + '\n';
        // Keeps the history's first line and the folder the same text even
        // for a folder with a newline in it, as the next load will see them.
        s.installFolderFromHistory();
    } else {
        s.installFolderHistory.reset();
    }
    return true;
}

bool loadSettings(ProgramSettings& s) {
    // Both paths first, so that saveSettings always has one.
    const std::string dataFolder = s.dataFolder();
    s.configPath = dataFolder + "Config.ini";
    if (!createFolderPath(dataFolder))
        return false;

    // Read as the store files are read: never block on a FIFO, nothing but a
    // regular file, and no more than the largest image could need.
    const RegularFileHead file = readRegularFileHead(s.configPath, 4 + std::size_t{kMaxImageSize});
    if (file.status == RegularFileStatus::CannotOpen) {
        // A first run.
        s.folderMask = 15;
        const DateSerial now = currentLocalSerial();
        s.endLimit = now;
        s.startLimit = now - kThirtyDays;
        s.noStartLimit = true;
        s.noEndLimit = true;
        s.csvPath = clipText(dataFolder + "MessageLog.csv", kPathCapacity);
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
    const std::vector<uint8_t> image = encodeSettingsImage(s);
    const auto size = static_cast<uint32_t>(image.size());
    const char prefix[4] = {static_cast<char>(size & 0xFF), static_cast<char>((size >> 8) & 0xFF),
                            static_cast<char>((size >> 16) & 0xFF),
                            static_cast<char>((size >> 24) & 0xFF)};
    AtomicFile file(s.configPath);
    const bool written =
        file.open() && file.write(std::string_view(prefix, 4)) &&
        file.write(std::string_view(reinterpret_cast<const char*>(image.data()), image.size())) &&
        file.commit();
    if (!written && error)
        *error = file.errorString();
    return written;
}

} // namespace corvane
