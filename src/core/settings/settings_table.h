#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

#include "core/settings/program_settings.h"

namespace corvane {

// An enumerated member, of whatever enumeration type: kept in the file as its
// stored number, shown and set as one of its words (a word's place in the
// list is its number, the letter case of a word given is ignored).
struct SettingEnum {
    int64_t (*get)(const ProgramSettings&);
    void (*set)(ProgramSettings&, int64_t);
    std::span<const std::string_view> (*words)();

    friend bool operator==(const SettingEnum& a, const SettingEnum& b) {
        return a.get == b.get && a.set == b.set;
    }
};

// The SettingEnum of member, an enumeration member of ProgramSettings, with
// the words words() gives, e.g. enumSetting<&ProgramSettings::paperSize,
// paperSizeWords>().
template <auto member, std::span<const std::string_view> (*words)()>
constexpr SettingEnum enumSetting() {
    using Enum = std::remove_cvref_t<decltype(std::declval<ProgramSettings&>().*member)>;
    return {[](const ProgramSettings& s) { return static_cast<int64_t>(s.*member); },
            [](ProgramSettings& s, int64_t n) { s.*member = static_cast<Enum>(n); }, words};
}

// The member a row describes. Its type is the field's kind: a text, the
// install-folder history, a date limit (double item), a flag, a whole number,
// the folder mask, the five column widths, an enumeration, or the CSV log's
// columns.
using SettingMember =
    std::variant<std::string ProgramSettings::*, std::optional<std::string> ProgramSettings::*,
                 DateSerial ProgramSettings::*, bool ProgramSettings::*, int32_t ProgramSettings::*,
                 uint32_t ProgramSettings::*, std::array<int32_t, 5> ProgramSettings::*,
                 SettingEnum, CsvColumns ProgramSettings::*>;

// Where a field's value comes from: in the constructor (initial) and when its
// tag is missing from Config.ini (missing).
enum class ValueSource {
    Number,              // the row's number (flags: 0 or 1)
    Empty,               // an empty text; no history
    Keep,                // the field keeps the value it has
    Now,                 // one reading of the local clock
    ThirtyDaysBeforeNow, // that reading minus 2592000
    DefaultInstallFolder,
    DataFolderCsv,       // programFolder + "Data/MessageLog.csv"
    InstallFolderLine,   // the history: installFolder + '\n', none when it is empty
    ColumnWidthDefaults, // 43, 107, 135, 135, 400
    CsvColumnDefaults,   // Date, ShortDate, From, To, Subject, MessageID
};

struct SettingValue {
    ValueSource source = ValueSource::Keep;
    int64_t number = 0;
};

// One field of ProgramSettings: everything the file codec, the defaults,
// `corvane-cli settings` and NAME=VALUE need to know about it.
struct SettingField {
    std::string_view name; // as printed and set by corvane-cli
    uint8_t tag;           // its Config.ini item; 0: never saved
    SettingMember member;
    std::size_t capacity; // texts: bytes kept + 1 (0: the whole text)
    SettingValue initial; // the constructor's value
    SettingValue missing; // when the tag is not in the file
    bool firstRun;        // a first run (no file) sets the missing value
    bool read;            // false: written but never read back
    bool pageLayout;      // reset to its initial value by resetPageLayout
    int64_t min;          // whole numbers and enumerations: accepted values
    int64_t max;
};

// Every field, in declaration order (the order of `corvane-cli settings`).
std::span<const SettingField> settingFields();

// The row of a name; nullptr when there is none.
const SettingField* findSettingField(std::string_view name);

// The order in which Config.ini items are written: the tags of the first
// version, then every other saved row in table order.
std::span<const uint8_t> historicWriteOrder();

// Gives every row's field its value from source (clock read at most once).
void applySettingValue(ProgramSettings& settings, const SettingField& field,
                       const SettingValue& value, std::optional<DateSerial>& now);

// The stored number of the word that equals text, letter case ignored: the
// one rule for every word a setting or a command-line option takes.
std::optional<int64_t> wordNumber(std::string_view text, std::span<const std::string_view> words);

// The words of a setting's row: an enumeration's, in the order of their
// stored numbers; none for another setting or an unknown name.
std::span<const std::string_view> settingWords(std::string_view name);

// The words of the enumerations, in the order of their stored numbers.
std::span<const std::string_view> paperSizeWords();
std::span<const std::string_view> pdfEngineWords();
std::span<const std::string_view> formLayoutWords();

} // namespace corvane
