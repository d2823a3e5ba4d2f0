/*
 * Prints the settings as name and text pairs and sets a single one from text. Both directions go
 * through the field table: std::visit on a row's member pointer picks the overload for the field's
 * type, in FieldPrinter for output and in FieldParser for input. setSettingFromText first applies
 * the checks that do not depend on the type, then handles the call sign and install folder itself,
 * and leaves the rest to FieldParser. A refused value leaves the settings as they were and puts
 * the reason in error.
 */
#include "core/settings/settings_fields.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <optional>
#include <span>
#include <variant>

#include "core/datetime/calendar.h"
#include "core/settings/settings_table.h"
#include "core/text/visible_text.h"

namespace corvane {

namespace {

std::string numberText(double value) {
    char text[64];
    // Without a format or precision, to_chars writes the shortest text that reads back as the same
    // double, which fits well within 64 characters. It adds no terminator, so the string is built
    // up to result.ptr.
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

std::string numberText(int64_t value) {
    return std::to_string(value);
}

// The pieces one after the other. Messages are built with this rather than
// with "text" + std::string(...): GCC 12 at -O3 takes that form for an
// overlapping copy and warns (-Wrestrict), which breaks -Werror builds.
std::string joined(std::initializer_list<std::string_view> pieces) {
    std::string text;
    for (std::string_view piece : pieces)
        text.append(piece);
    return text;
}

std::string flagText(bool value) {
    return value ? "1" : "0";
}

std::string historyText(const std::optional<std::string>& history) {
    // An absent history and an empty one print differently, "(none)" against an empty text, and
    // historyFromText keeps them apart in the same way.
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
        // A backslash followed by anything but n, or standing last, is kept as an ordinary
        // character.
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
    // The number must use up the whole text: "12x", " 12" and "+12" are refused, as is a value
    // that does not fit Int.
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

// A limit as a serial number or as the wall-clock text "YYYY-MM-DD HH:MM".
std::optional<DateSerial> parseLimit(std::string_view text) {
    double serial = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), serial);
    // The test for the end of the text separates the two forms: for "2024-05-01 10:00" from_chars
    // stops after 2024, so the text goes on to the date branch. from_chars also reads "inf" and
    // "nan", which is why the result must be finite.
    if (!text.empty() && result.ec == std::errc() && result.ptr == text.data() + text.size())
        return std::isfinite(serial) ? std::optional<DateSerial>(serial) : std::nullopt;

    // The length is tested first, which keeps the fixed positions here and the substr calls below
    // inside the text.
    if (text.size() != 16 || text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':')
        return std::nullopt;
    const auto year = parseWhole<int32_t>(text.substr(0, 4));
    const auto month = parseWhole<int32_t>(text.substr(5, 2));
    const auto day = parseWhole<int32_t>(text.substr(8, 2));
    const auto hour = parseWhole<int32_t>(text.substr(11, 2));
    const auto minute = parseWhole<int32_t>(text.substr(14, 2));
    // parseWhole accepts a minus sign, so a two-character piece can be "-1"; hence the lower
    // bounds on hour and minute too. The day's upper bound depends on the month and year and is
    // left to isValidDate.
    if (!year || !month || !day || !hour || !minute || *year < 1 || *month < 1 || *month > 12 ||
        *day < 1 || *hour > 23 || *minute > 59 || *hour < 0 || *minute < 0)
        return std::nullopt;
    if (!isValidDate(*year, *month, *day))
        return std::nullopt;
    return serialFromDateTime(*year, *month, *day, *hour, *minute, 0);
}

std::optional<std::array<int32_t, 5>> parseColumnWidthsText(std::string_view text) {
    std::array<int32_t, 5> widths{};
    for (std::size_t i = 0; i < widths.size(); ++i) {
        const std::size_t comma = text.find(',');
        // A comma must follow each width but the last. "1,2,3,4" fails at the fourth width, where
        // the comma is missing, and "1,2,3,4,5,6" at the fifth, where there is one too many.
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

std::string enumText(int64_t number, std::span<const std::string_view> words) {
    // A number without a word is printed in decimal, so an unexpected stored value still shows.
    // The sign is tested before the cast, which would turn a negative number into a huge index.
    return number >= 0 && static_cast<std::size_t>(number) < words.size()
               ? std::string(words[static_cast<std::size_t>(number)])
               : numberText(number);
}

std::string wordList(std::span<const std::string_view> words) {
    std::string list;
    for (std::size_t i = 0; i < words.size(); ++i) {
        // The separator depends on whether the word is the last one: three words give "a, b or c",
        // two give "a or b".
        if (i > 0)
            list += i + 1 == words.size() ? " or " : ", ";
        list += words[i];
    }
    return list;
}

using PS = ProgramSettings;

// A field's value as `corvane-cli settings` prints it.
struct FieldPrinter {
    const ProgramSettings& s;
    // Texts may come from an older file or the window: a control character in
    // one must not forge a line of the listing, nor reach the terminal.
    std::string operator()(std::string PS::*m) const { return visibleText(s.*m); }
    std::string operator()(std::optional<std::string> PS::*m) const {
        // historyText goes first: it has already turned the line ends into a backslash and n by
        // the time visibleText looks for control characters.
        return visibleText(historyText(s.*m));
    }
    std::string operator()(DateSerial PS::*m) const { return numberText(s.*m); }
    std::string operator()(bool PS::*m) const { return flagText(s.*m); }
    std::string operator()(int32_t PS::*m) const { return numberText(int64_t{s.*m}); }
    // Widening to int64_t keeps values above 2147483647 positive in the listing.
    std::string operator()(uint32_t PS::*m) const { return numberText(int64_t{s.*m}); }
    std::string operator()(std::array<int32_t, 5> PS::*m) const {
        std::string text;
        for (int32_t width : s.*m) {
            if (!text.empty())
                text += ',';
            text += numberText(int64_t{width});
        }
        return text;
    }
    std::string operator()(const SettingEnum& e) const { return enumText(e.get(s), e.words()); }
    std::string operator()(CsvColumns PS::*m) const { return csvColumnsText(s.*m); }
};

// Sets a field from NAME=VALUE text; the reason in error when the text is
// not a value of the field.
struct FieldParser {
    ProgramSettings& s;
    const SettingField& field;
    std::string_view value;
    std::string& error;

    // Always returns false, so an overload can report a bad value and fail in one return
    // statement.
    bool bad(std::string_view expected) const {
        error = joined({"bad value '", value, "' for ", field.name, ": ", expected, " expected"});
        return false;
    }
    bool operator()(std::string PS::*m) const {
        s.*m = clipText(value, field.capacity);
        return true;
    }
    bool operator()(std::optional<std::string> PS::*m) const {
        s.*m = historyFromText(value);
        // installFolder mirrors the first history line, so it is derived again as soon as the
        // history changes; "(none)" clears it.
        s.installFolderFromHistory();
        return true;
    }
    bool operator()(DateSerial PS::*m) const {
        const auto limit = parseLimit(value);
        if (!limit)
            return bad("a serial number or \"YYYY-MM-DD HH:MM\"");
        s.*m = *limit;
        return true;
    }
    bool operator()(bool PS::*m) const {
        const auto flag = parseFlag(value);
        if (!flag)
            return bad("0 or 1");
        s.*m = *flag;
        return true;
    }
    bool operator()(int32_t PS::*m) const {
        const auto number = wholeNumber();
        // wholeNumber has already written the reason when it returns nothing. The cast relies on
        // the row's min and max lying within the field's type.
        if (number)
            s.*m = static_cast<int32_t>(*number);
        return number.has_value();
    }
    bool operator()(uint32_t PS::*m) const {
        const auto number = wholeNumber();
        if (number)
            s.*m = static_cast<uint32_t>(*number);
        return number.has_value();
    }
    bool operator()(std::array<int32_t, 5> PS::*m) const {
        const auto widths = parseColumnWidthsText(value);
        if (!widths)
            return bad("five whole numbers separated by commas");
        s.*m = *widths;
        return true;
    }
    bool operator()(const SettingEnum& e) const {
        const auto number = wordNumber(value, e.words());
        if (!number)
            return bad(wordList(e.words()));
        e.set(s, *number);
        return true;
    }
    bool operator()(CsvColumns PS::*m) const {
        std::string reason;
        auto columns = parseCsvColumns(value, reason);
        if (!columns) {
            // Does not use bad(), because parseCsvColumns gives a full reason of its own that the
            // ending "expected" would not suit.
            error = joined({"bad value '", value, "' for ", field.name, ": ", reason});
            return false;
        }
        s.*m = std::move(*columns);
        return true;
    }

    // A whole number inside the row's range.
    std::optional<int64_t> wholeNumber() const {
        // Parsed as int64_t so that a number just outside the row's range is still read and then
        // refused by the range test instead of wrapping in the narrower field.
        const auto number = parseWhole<int64_t>(value);
        if (number && *number >= field.min && *number <= field.max)
            return number;
        // A row open to the full int32_t range gets a message without limits, which would tell the
        // user nothing useful.
        if (field.min == std::numeric_limits<int32_t>::min() &&
            field.max == std::numeric_limits<int32_t>::max())
            bad("a whole number");
        else
            bad(joined(
                {"a whole number from ", numberText(field.min), " to ", numberText(field.max)}));
        return std::nullopt;
    }
};

} // namespace

std::string settingWordList(std::string_view name) {
    return wordList(settingWords(name));
}

std::vector<std::pair<std::string, std::string>> settingsAsText(const ProgramSettings& s) {
    std::vector<std::pair<std::string, std::string>> fields;
    fields.reserve(settingFields().size());
    for (const SettingField& field : settingFields())
        fields.emplace_back(field.name, std::visit(FieldPrinter{s}, field.member));
    return fields;
}

bool setSettingFromText(ProgramSettings& s, std::string_view name, std::string_view value,
                        std::string& error) {
    const SettingField* field = findSettingField(name);
    if (field == nullptr) {
        error = joined({"unknown setting '", visibleText(name), "'"});
        return false;
    }
    // Rows with tag 0 or without a reader can be listed but not set.
    if (field->tag == 0 || !field->read) {
        error = joined({name, " cannot be set: it is not kept in the settings file"});
        return false;
    }
    // Comes before the steps that store the value or quote it in a message, so the later messages
    // can repeat it as typed. This message leaves the value out.
    if (hasControlCharacter(value)) {
        error = joined({"bad value for ", name,
                        ": control characters (line ends, tabs, escapes) are not allowed"});
        return false;
    }
    // Comparing the member pointers identifies the row without relying on its name.
    const bool history = field->member == SettingMember(&PS::installFolderHistory);
    // The capacity is what marks a row as a path here, so a new text field given kPathCapacity
    // also falls under this check.
    if (field->capacity == kPathCapacity || history) {
        // A path cut short would name another file or folder: refused, not cut.
        // The history holds one folder a line, its lines written as "\\n".
        std::string_view rest = value;
        while (true) {
            // For a single path end stays npos, so the loop checks the whole value once and
            // leaves. For the history each piece between the two-character separators is measured
            // by itself, so the total may exceed 299 bytes.
            const std::size_t end = history ? rest.find("\\n") : std::string_view::npos;
            const std::string_view path = rest.substr(0, end);
            if (path.size() > kPathCapacity - 1) {
                error = joined({"bad value for ", name, ": a path of ",
                                numberText(static_cast<int64_t>(path.size())),
                                " bytes is too long (at most ",
                                numberText(static_cast<int64_t>(kPathCapacity - 1)), " bytes)"});
                return false;
            }
            if (end == std::string_view::npos)
                break;
            rest.remove_prefix(end + 2);
        }
    }
    if (field->member == SettingMember(&ProgramSettings::callSign)) {
        // Call signs are upper-cased wherever they are typed in.
        s.callSign = upperCaseAscii(clipText(value, kCallSignCapacity));
        return true;
    }
    if (field->member == SettingMember(&ProgramSettings::installFolder)) {
        // As the settings dialog's OK: the folder heads the history, and the
        // history's first line is the folder in force.
        updateInstallFolderHistory(s.installFolderHistory, value);
        s.installFolderFromHistory();
        return true;
    }
    return std::visit(FieldParser{s, *field, value, error}, field->member);
}

} // namespace corvane
