#include "settings/settings_fields.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

namespace corvane {

namespace {

std::string numberText(double value) {
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

std::string numberText(int64_t value) {
    return std::to_string(value);
}

std::string flagText(bool value) {
    return value ? "1" : "0";
}

std::string historyText(const std::optional<std::string>& history) {
    if (!history)
        return "(none)";
    std::string text;
    text.reserve(history->size() + 8);
    for (char c : *history) {
        if (c == '\n')
            text += "\\n";
        else
            text.push_back(c);
    }
    return text;
}

std::optional<std::string> historyFromText(std::string_view text) {
    if (text == "(none)")
        return std::nullopt;
    std::string history;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            history.push_back('\n');
            ++i;
        } else {
            history.push_back(text[i]);
        }
    }
    return history;
}

template <typename Int> std::optional<Int> parseWhole(std::string_view text) {
    Int value{};
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::optional<bool> parseFlag(std::string_view text) {
    if (text == "0")
        return false;
    if (text == "1")
        return true;
    return std::nullopt;
}

bool isLeap(int32_t y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

// A limit as a serial number or as the wall-clock text "YYYY-MM-DD HH:MM".
std::optional<DateSerial> parseLimit(std::string_view text) {
    double serial = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), serial);
    if (!text.empty() && result.ec == std::errc() && result.ptr == text.data() + text.size())
        return std::isfinite(serial) ? std::optional<DateSerial>(serial) : std::nullopt;

    if (text.size() != 16 || text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':')
        return std::nullopt;
    const auto year = parseWhole<int32_t>(text.substr(0, 4));
    const auto month = parseWhole<int32_t>(text.substr(5, 2));
    const auto day = parseWhole<int32_t>(text.substr(8, 2));
    const auto hour = parseWhole<int32_t>(text.substr(11, 2));
    const auto minute = parseWhole<int32_t>(text.substr(14, 2));
    if (!year || !month || !day || !hour || !minute || *year < 1 || *month < 1 || *month > 12 ||
        *day < 1 || *hour > 23 || *minute > 59 || *hour < 0 || *minute < 0)
        return std::nullopt;
    static constexpr int32_t kLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (*day > kLengths[*month - 1] + (*month == 2 && isLeap(*year) ? 1 : 0))
        return std::nullopt;
    return serialFromDateTime(*year, *month, *day, *hour, *minute, 0);
}

std::optional<std::array<int32_t, 5>> parseColumnWidthsText(std::string_view text) {
    std::array<int32_t, 5> widths{};
    for (std::size_t i = 0; i < widths.size(); ++i) {
        const std::size_t comma = text.find(',');
        if ((comma == std::string_view::npos) != (i + 1 == widths.size()))
            return std::nullopt;
        const auto width = parseWhole<int32_t>(text.substr(0, comma));
        if (!width)
            return std::nullopt;
        widths[i] = *width;
        text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
    }
    return widths;
}

// The words of the enumerated settings, in the order of their stored numbers.
constexpr std::array<std::string_view, 2> kPaperSizeWords{"a4", "letter"};
constexpr std::array<std::string_view, 3> kPdfEngineWords{"auto", "builtin", "converter"};

template <typename Enum, std::size_t N>
std::string enumText(Enum value, const std::array<std::string_view, N>& words) {
    const auto number = static_cast<std::size_t>(value);
    return number < N ? std::string(words[number]) : std::to_string(static_cast<int64_t>(value));
}

// The value whose word equals text when case is ignored.
template <typename Enum, std::size_t N>
std::optional<Enum> enumFromText(std::string_view text,
                                 const std::array<std::string_view, N>& words) {
    for (std::size_t i = 0; i < N; ++i)
        if (equalsIgnoringAsciiCase(text, words[i]))
            return static_cast<Enum>(i);
    return std::nullopt;
}

template <std::size_t N> std::string wordList(const std::array<std::string_view, N>& words) {
    std::string list;
    for (std::size_t i = 0; i < N; ++i) {
        if (i > 0)
            list += i + 1 == N ? " or " : ", ";
        list += words[i];
    }
    return list;
}

} // namespace

std::vector<std::pair<std::string, std::string>> settingsAsText(const ProgramSettings& s) {
    const auto& w = s.columnWidths;
    return {
        {"callSign", s.callSign},
        {"programFolder", s.programFolder},
        {"configPath", s.configPath},
        {"installFolder", s.installFolder},
        {"icsPdfPath", s.icsPdfPath},
        {"csvPath", s.csvPath},
        {"installFolderHistory", historyText(s.installFolderHistory)},
        {"startLimit", numberText(s.startLimit)},
        {"noStartLimit", flagText(s.noStartLimit)},
        {"endLimit", numberText(s.endLimit)},
        {"timeMode", numberText(int64_t{s.timeMode})},
        {"noEndLimit", flagText(s.noEndLimit)},
        {"folderMask", numberText(int64_t{s.folderMask})},
        {"columnWidths", numberText(int64_t{w[0]}) + "," + numberText(int64_t{w[1]}) + "," +
                             numberText(int64_t{w[2]}) + "," + numberText(int64_t{w[3]}) + "," +
                             numberText(int64_t{w[4]})},
        {"listSortKey", numberText(int64_t{s.listSortKey})},
        {"pageWidth", numberText(int64_t{s.pageWidth})},
        {"columnWidth", numberText(int64_t{s.columnWidth})},
        {"reservedLayoutValue", numberText(int64_t{s.reservedLayoutValue})},
        {"messagesPerPage", numberText(int64_t{s.messagesPerPage})},
        {"combineRecipients", flagText(s.combineRecipients)},
        {"icsTaskNumber", s.icsTaskNumber},
        {"icsOperationalPeriod", s.icsOperationalPeriod},
        {"icsTaskName", s.icsTaskName},
        {"icsOperatorName", s.icsOperatorName},
        {"icsStationId", s.icsStationId},
        {"openPdfAfter", flagText(s.openPdfAfter)},
        {"openCsvAfter", flagText(s.openCsvAfter)},
        {"paperSize", enumText(s.paperSize, kPaperSizeWords)},
        {"pdfEngine", enumText(s.pdfEngine, kPdfEngineWords)},
        {"windowLeft", numberText(int64_t{s.windowLeft})},
        {"windowTop", numberText(int64_t{s.windowTop})},
        {"windowWidth", numberText(int64_t{s.windowWidth})},
        {"windowHeight", numberText(int64_t{s.windowHeight})},
    };
}

bool setSettingFromText(ProgramSettings& s, std::string_view name, std::string_view value,
                        std::string& error) {
    const std::string quoted = "'" + std::string(value) + "'";
    auto bad = [&](std::string_view expected) {
        error = "bad value " + quoted + " for " + std::string(name) + ": " + std::string(expected) +
                " expected";
        return false;
    };
    auto setInt = [&](int32_t& field) {
        const auto number = parseWhole<int32_t>(value);
        if (!number)
            return bad("a whole number");
        field = *number;
        return true;
    };
    auto setFlag = [&](bool& field) {
        const auto flag = parseFlag(value);
        if (!flag)
            return bad("0 or 1");
        field = *flag;
        return true;
    };
    auto setLimit = [&](DateSerial& field) {
        const auto limit = parseLimit(value);
        if (!limit)
            return bad("a serial number or \"YYYY-MM-DD HH:MM\"");
        field = *limit;
        return true;
    };
    auto setText = [&](std::string& field, std::size_t capacity) {
        field = clipText(value, capacity);
        return true;
    };

    if (name == "callSign") {
        // Call signs are upper-cased wherever they are typed in.
        s.callSign = upperCaseAscii(clipText(value, kCallSignCapacity));
        return true;
    }
    if (name == "installFolder") {
        // As the settings dialog's OK: the folder heads the history, and the
        // history's first line is the folder in force.
        updateInstallFolderHistory(s.installFolderHistory, value);
        s.installFolderFromHistory();
        return true;
    }
    if (name == "installFolderHistory") {
        s.installFolderHistory = historyFromText(value);
        s.installFolderFromHistory();
        return true;
    }
    if (name == "icsPdfPath")
        return setText(s.icsPdfPath, kPathCapacity);
    if (name == "csvPath")
        return setText(s.csvPath, kPathCapacity);
    if (name == "startLimit")
        return setLimit(s.startLimit);
    if (name == "endLimit")
        return setLimit(s.endLimit);
    if (name == "noStartLimit")
        return setFlag(s.noStartLimit);
    if (name == "noEndLimit")
        return setFlag(s.noEndLimit);
    if (name == "timeMode")
        return setInt(s.timeMode);
    if (name == "folderMask") {
        const auto mask = parseWhole<uint32_t>(value);
        if (!mask)
            return bad("a whole number from 0 to 4294967295");
        s.folderMask = *mask;
        return true;
    }
    if (name == "columnWidths") {
        const auto widths = parseColumnWidthsText(value);
        if (!widths)
            return bad("five whole numbers separated by commas");
        s.columnWidths = *widths;
        return true;
    }
    if (name == "pageWidth")
        return setInt(s.pageWidth);
    if (name == "columnWidth")
        return setInt(s.columnWidth);
    if (name == "reservedLayoutValue")
        return setInt(s.reservedLayoutValue);
    if (name == "messagesPerPage") {
        const auto rows = parseWhole<int32_t>(value);
        if (!rows || *rows < 1 || *rows > kMaxMessagesPerPage)
            return bad("a whole number from 1 to " + std::to_string(kMaxMessagesPerPage));
        s.messagesPerPage = *rows;
        return true;
    }
    if (name == "combineRecipients")
        return setFlag(s.combineRecipients);
    if (name == "icsTaskNumber")
        return setText(s.icsTaskNumber, kHeaderTextCapacity);
    if (name == "icsOperationalPeriod")
        return setText(s.icsOperationalPeriod, kHeaderTextCapacity);
    if (name == "icsTaskName")
        return setText(s.icsTaskName, kHeaderTextCapacity);
    if (name == "icsOperatorName")
        return setText(s.icsOperatorName, kHeaderTextCapacity);
    if (name == "icsStationId")
        return setText(s.icsStationId, kHeaderTextCapacity);
    if (name == "openPdfAfter")
        return setFlag(s.openPdfAfter);
    if (name == "openCsvAfter")
        return setFlag(s.openCsvAfter);
    if (name == "paperSize") {
        const auto paper = enumFromText<PaperSize>(value, kPaperSizeWords);
        if (!paper)
            return bad(wordList(kPaperSizeWords));
        s.paperSize = *paper;
        return true;
    }
    if (name == "pdfEngine") {
        const auto engine = enumFromText<PdfEngine>(value, kPdfEngineWords);
        if (!engine)
            return bad(wordList(kPdfEngineWords));
        s.pdfEngine = *engine;
        return true;
    }
    if (name == "windowLeft")
        return setInt(s.windowLeft);
    if (name == "windowTop")
        return setInt(s.windowTop);
    auto setSize = [&](int32_t& field) {
        const auto size = parseWhole<int32_t>(value);
        if (!size || *size < 0)
            return bad("a whole number from 0 (not remembered) to 2147483647");
        field = *size;
        return true;
    };
    if (name == "windowWidth")
        return setSize(s.windowWidth);
    if (name == "windowHeight")
        return setSize(s.windowHeight);
    if (name == "programFolder" || name == "configPath" || name == "listSortKey") {
        error = std::string(name) + " cannot be set: it is not kept in the settings file";
        return false;
    }
    error = "unknown setting '" + std::string(name) + "'";
    return false;
}

} // namespace corvane
