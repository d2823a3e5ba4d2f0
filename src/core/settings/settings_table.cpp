/*
 * Keeps one row per settings field, tying a ProgramSettings member to its file tag, text capacity,
 * default values and accepted range, and turns the symbolic defaults in those rows into real field
 * contents. The encoder and decoder in settings_file.cpp walk the rows through settingFields() and
 * dispatch on the type of each member pointer. When an item is missing, the decoder passes the
 * row's missing value to applySettingValue. Row order matters there: installFolder has to be
 * settled before the installFolderHistory row, whose missing value is built from it. A clock
 * reading held by the caller is shared between the date rows.
 */
#include "core/settings/settings_table.h"

#include <limits>

#include "core/io/program_folder_files.h"
#include "core/settings/csv_choices.h"
#include "core/text/ascii.h"

namespace corvane {

namespace {

using PS = ProgramSettings;
using VS = ValueSource;

// The bounds are 64-bit because a row's min and max serve signed and unsigned members alike:
// 4294967295, the top of the folder mask's range, does not fit in an int32_t.
constexpr int64_t kInt32Min = std::numeric_limits<int32_t>::min();
constexpr int64_t kInt32Max = std::numeric_limits<int32_t>::max();
constexpr int64_t kUint32Max = std::numeric_limits<uint32_t>::max();

// Builds a value that applySettingValue hands to NumberSetter. Flags use 0 or 1 and enumerations
// use a word's position, so number(1) in the noStartLimit row turns that flag on.
constexpr SettingValue number(int64_t n) {
    return {VS::Number, n};
}
// The number stays 0 because applySettingValue looks at it for ValueSource::Number and for no
// other source.
constexpr SettingValue from(ValueSource source) {
    return {source, 0};
}

// A word's position is what Config.ini stores, so "letter" is saved as 1. Reordering or inserting
// words would change the meaning of files already written; a new word goes at the end, with the
// row's max raised to match.
constexpr std::array<std::string_view, 2> kPaperSizeWords{"a4", "letter"};
// The row's max of 2 is the last index here. A stored 3 fails ItemReader's range check, counts as
// missing and becomes 0, which is "auto".
constexpr std::array<std::string_view, 3> kPdfEngineWords{"auto", "builtin", "converter"};
constexpr std::array<std::string_view, 2> kFormLayoutWords{"classic", "numbered"};

// Adding a setting: one row here (a new tag above the highest in use; never
// reuse one) and its control in the dialog that edits it.
// clang-format off
const SettingField kFields[] = {
    // name                   tag member                                               capacity                  initial                        missing                         first  read   page   min        max
    {"callSign",              34, &PS::callSign,                                       kCallSignCapacity,        from(VS::Empty),               from(VS::Empty),                false, true,  false, 0,         0},
    {"programFolder",          0, &PS::programFolder,                                  0,                        from(VS::Keep),                from(VS::Keep),                 false, false, false, 0,         0},
    {"configPath",             0, &PS::configPath,                                     0,                        from(VS::Empty),               from(VS::Keep),                 false, false, false, 0,         0},
    {"installFolder",         14, &PS::installFolder,                                  kPathCapacity,            from(VS::DefaultInstallFolder), from(VS::DefaultInstallFolder), false, true,  false, 0,         0},
    {"icsPdfPath",            28, &PS::icsPdfPath,                                     kPathCapacity,            from(VS::Empty),               from(VS::Empty),                false, true,  false, 0,         0},
    {"csvPath",               21, &PS::csvPath,                                        kPathCapacity,            from(VS::Empty),               from(VS::DataFolderCsv),        true,  true,  false, 0,         0},
    {"installFolderHistory",  32, &PS::installFolderHistory,                           0,                        from(VS::Empty),               from(VS::InstallFolderLine),    false, true,  false, 0,         0},
    {"startLimit",            10, &PS::startLimit,                                     0,                        from(VS::ThirtyDaysBeforeNow), from(VS::ThirtyDaysBeforeNow),  true,  true,  false, 0,         0},
    {"noStartLimit",          31, &PS::noStartLimit,                                   0,                        number(1),                     number(1),                      true,  true,  false, 0,         1},
    {"endLimit",              11, &PS::endLimit,                                       0,                        from(VS::Now),                 from(VS::Now),                  true,  true,  false, 0,         0},
    {"timeMode",              33, &PS::timeMode,                                       0,                        number(2),                     number(2),                      false, true,  false, kInt32Min, kInt32Max},
    {"noEndLimit",            20, &PS::noEndLimit,                                     0,                        number(1),                     number(1),                      true,  true,  false, 0,         1},
    {"folderMask",            12, &PS::folderMask,                                     0,                        number(kDefaultFolderMask),    number(kDefaultFolderMask),     true,  true,  false, 0,         kUint32Max},
    {"columnWidths",          13, &PS::columnWidths,                                   kColumnWidthsTextCapacity, from(VS::ColumnWidthDefaults), from(VS::Keep),                false, true,  false, kInt32Min, kInt32Max},
    // Written, never read back: nothing may change the list order.
    {"listSortKey",           15, &PS::listSortKey,                                    0,                        number(1),                     from(VS::Keep),                 false, false, false, kInt32Min, kInt32Max},
    {"pageWidth",             16, &PS::pageWidth,                                      0,                        number(1200),                  number(1500),                   false, true,  true,  kInt32Min, kInt32Max},
    {"columnWidth",           17, &PS::columnWidth,                                    0,                        number(150),                   number(150),                    false, true,  true,  kInt32Min, kInt32Max},
    {"reservedLayoutValue",   19, &PS::reservedLayoutValue,                            0,                        number(11),                    number(11),                     false, true,  true,  kInt32Min, kInt32Max},
    {"messagesPerPage",       18, &PS::messagesPerPage,                                0,                        number(40),                    number(40),                     false, true,  true,  1,         kMaxMessagesPerPage},
    {"combineRecipients",     22, &PS::combineRecipients,                              0,                        number(1),                     number(1),                      false, true,  false, 0,         1},
    {"icsTaskNumber",         23, &PS::icsTaskNumber,                                  kHeaderTextCapacity,      from(VS::Empty),               from(VS::Empty),                false, true,  false, 0,         0},
    {"icsOperationalPeriod",  24, &PS::icsOperationalPeriod,                           kHeaderTextCapacity,      from(VS::Empty),               from(VS::Empty),                false, true,  false, 0,         0},
    {"icsTaskName",           25, &PS::icsTaskName,                                    kHeaderTextCapacity,      from(VS::Empty),               from(VS::Empty),                false, true,  false, 0,         0},
    {"icsOperatorName",       26, &PS::icsOperatorName,                                kHeaderTextCapacity,      from(VS::Empty),               from(VS::Empty),                false, true,  false, 0,         0},
    {"icsStationId",          27, &PS::icsStationId,                                   kHeaderTextCapacity,      from(VS::Empty),               from(VS::Empty),                false, true,  false, 0,         0},
    {"openPdfAfter",          29, &PS::openPdfAfter,                                   0,                        number(1),                     number(1),                      false, true,  false, 0,         1},
    {"openCsvAfter",          30, &PS::openCsvAfter,                                   0,                        number(1),                     number(1),                      false, true,  false, 0,         1},
    {"paperSize",             35, enumSetting<&PS::paperSize, paperSizeWords>(),       0,                        number(0),                     number(0),                      false, true,  false, 0,         1},
    {"pdfEngine",             36, enumSetting<&PS::pdfEngine, pdfEngineWords>(),       0,                        number(0),                     number(0),                      false, true,  false, 0,         2},
    {"windowLeft",            37, &PS::windowLeft,                                     0,                        number(0),                     number(0),                      false, true,  false, kInt32Min, kInt32Max},
    {"windowTop",             38, &PS::windowTop,                                      0,                        number(0),                     number(0),                      false, true,  false, kInt32Min, kInt32Max},
    {"windowWidth",           39, &PS::windowWidth,                                    0,                        number(0),                     number(0),                      false, true,  false, 0,         kInt32Max},
    {"windowHeight",          40, &PS::windowHeight,                                   0,                        number(0),                     number(0),                      false, true,  false, 0,         kInt32Max},
    {"formLayout",            41, enumSetting<&PS::formLayout, formLayoutWords>(),     0,                        number(0),                     number(0),                      false, true,  false, 0,         1},
    {"icsNetName",            42, &PS::icsNetName,                                     kHeaderTextCapacity,      from(VS::Empty),               from(VS::Empty),                false, true,  false, 0,         0},
    {"icsPreparedBy",         43, &PS::icsPreparedBy,                                  kHeaderTextCapacity,      from(VS::Empty),               from(VS::Empty),                false, true,  false, 0,         0},
    {"csvEncoding",           44, enumSetting<&PS::csvEncoding, csvEncodingWords>(),   0,                        number(0),                     number(0),                      false, true,  false, 0,         2},
    {"csvDelimiter",          45, enumSetting<&PS::csvDelimiter, csvDelimiterWords>(), 0,                        number(0),                     number(0),                      false, true,  false, 0,         2},
    {"csvColumns",            46, &PS::csvColumns,                                     kCsvColumnsCapacity,      from(VS::CsvColumnDefaults),   from(VS::CsvColumnDefaults),    false, true,  false, 0,         0},
    {"omitServiceMessages",   47, &PS::omitServiceMessages,                            0,                        number(0),                     number(0),                      false, true,  false, 0,         1},
    {"stationNumbers",        48, &PS::stationNumbers,                                 0,                        number(0),                     number(0),                      false, true,  false, 0,         1},
    {"stationNumberPrefix",   49, &PS::stationNumberPrefix,                            kStationPrefixCapacity,   from(VS::Empty),               from(VS::Empty),                false, true,  false, 0,         0},
    {"showJournal",           50, &PS::showJournal,                                    0,                        number(1),                     number(1),                      false, true,  false, 0,         1},
};
// clang-format on

// The write order of the first Config.ini version, kept so that its files
// keep every byte. Rows with other tags follow in table order.
constexpr uint8_t kHistoricWriteOrder[] = {34, 12, 10, 31, 11, 20, 33, 15, 13, 14, 28, 21, 16,
                                           17, 18, 19, 22, 23, 24, 25, 26, 27, 29, 30, 32};

// These apply as the initial value. The row's missing value is Keep, so a file without tag 13
// leaves whatever widths the record already holds. In the file they take the form
// "43,107,135,135,400".
constexpr std::array<int32_t, 5> kColumnWidthDefaults{43, 107, 135, 135, 400};
// 30 days of 86400 seconds each; it is subtracted directly from a DateSerial, so both must be in
// seconds.
constexpr double kThirtyDays = 2592000;

// Sets a member of any kind from a whole number (flags and enumerations by
// their stored number).
struct NumberSetter {
    // A reference, so that the visit changes the caller's record and not a copy.
    ProgramSettings& s;
    // Wide enough for the full range of both int32_t and uint32_t members; the casts below do no
    // range check, so the number must already fit the member.
    int64_t n;
    // Any nonzero number turns the flag on, the same rule readBoolean applies to a stored item.
    void operator()(bool PS::*m) const { s.*m = n != 0; }
    void operator()(int32_t PS::*m) const { s.*m = static_cast<int32_t>(n); }
    void operator()(uint32_t PS::*m) const { s.*m = static_cast<uint32_t>(n); }
    // The setter made by enumSetting casts without checking, so a number from outside the table
    // has to be compared with the row's min and max first, as ItemReader does.
    void operator()(const SettingEnum& e) const { e.set(s, n); }
    // std::visit needs a callable overload for every alternative of SettingMember. Texts, the
    // history, dates, column widths and CSV columns land here and stay unchanged; for the kinds
    // above, the non-template overloads win.
    template <typename Other> void operator()(Other) const {}
};

} // namespace

// The span views a static array, so it and pointers to its rows stay valid while the program runs.
std::span<const SettingField> settingFields() {
    return kFields;
}

// Compares names exactly, letter case included, unlike wordNumber. The pointer returned leads into
// the static table and is not the caller's to free.
const SettingField* findSettingField(std::string_view name) {
    for (const SettingField& field : kFields)
        if (field.name == name)
            return &field;
    return nullptr;
}

// encodeSettingsImage writes the rows with these tags first, then the saved rows whose tags are
// not listed. Dropping a tag here therefore moves its item towards the end of the image but does
// not lose it.
std::span<const uint8_t> historicWriteOrder() {
    return kHistoricWriteOrder;
}

// Returns the index of the first match, which is also the number stored in the file: "LETTER"
// against the paper sizes gives 1. An unknown word or an empty list gives nullopt.
std::optional<int64_t> wordNumber(std::string_view text, std::span<const std::string_view> words) {
    for (std::size_t i = 0; i < words.size(); ++i)
        if (equalsIgnoringAsciiCase(text, words[i]))
            return static_cast<int64_t>(i);
    return std::nullopt;
}

std::span<const std::string_view> settingWords(std::string_view name) {
    const SettingField* field = findSettingField(name);
    // The null check has to come before the member is touched, since an unknown name has no row.
    // For a row of another kind get_if gives nullptr, so both cases end in the empty span below.
    const auto* e = field != nullptr ? std::get_if<SettingEnum>(&field->member) : nullptr;
    return e != nullptr ? e->words() : std::span<const std::string_view>();
}

// The word lists are reached through functions because enumSetting takes a function as its
// template argument and the row keeps a pointer to it.
std::span<const std::string_view> paperSizeWords() {
    return kPaperSizeWords;
}
std::span<const std::string_view> pdfEngineWords() {
    return kPdfEngineWords;
}
std::span<const std::string_view> formLayoutWords() {
    return kFormLayoutWords;
}

// Resolves one value for one row. The source has to suit the member's type: the std::get calls
// below throw std::bad_variant_access on a mismatch, for example Now on a text row. Pass the same
// now for a whole pass over the table.
void applySettingValue(ProgramSettings& s, const SettingField& field, const SettingValue& value,
                       std::optional<DateSerial>& now) {
    // Reads the clock on first use and leaves the reading in the caller's optional. When both
    // limits are missing, startLimit takes the reading and endLimit reuses it, so they lie exactly
    // 2592000 apart.
    const auto clock = [&now] {
        if (!now)
            now = currentLocalSerial();
        return *now;
    };
    // There is no default label, so a compiler that checks enum switches can point out a new
    // ValueSource that has no case here.
    switch (value.source) {
    case VS::Keep:
        return;
    case VS::Number:
        std::visit(NumberSetter{s, value.number}, field.member);
        return;
    case VS::Empty:
        // Empty serves two kinds of member, hence get_if and not std::get. A history is reset to
        // no value, which differs in memory from an empty string although ItemAdder writes both as
        // an empty text.
        if (auto* text = std::get_if<std::string PS::*>(&field.member))
            (s.*(*text)).clear();
        else if (auto* history = std::get_if<std::optional<std::string> PS::*>(&field.member))
            (s.*(*history)).reset();
        return;
    case VS::Now:
        s.*std::get<DateSerial PS::*>(field.member) = clock();
        return;
    case VS::ThirtyDaysBeforeNow:
        s.*std::get<DateSerial PS::*>(field.member) = clock() - kThirtyDays;
        return;
    case VS::DefaultInstallFolder:
        s.*std::get<std::string PS::*>(field.member) = defaultInstallFolder();
        return;
    case VS::DataFolderCsv:
        // Built from programFolder, which is never saved or read back, so the caller must have set
        // it before the defaults are applied.
        s.*std::get<std::string PS::*>(field.member) =
            clipText(ProgramFolder{s.programFolder}.csvLog(), kPathCapacity);
        return;
    case VS::InstallFolderLine:
        // Relies on the installFolder row having been handled earlier in the same pass. An empty
        // folder gives no history at all, not a history holding a lone newline.
        if (s.installFolder.empty()) {
            s.installFolderHistory.reset();
        } else {
            // "/opt/app" becomes "/opt/app\n". A folder "a\nb" becomes "a\nb\n", whose first line
            // is just "a", and the call below brings installFolder into line with that.
            s.installFolderHistory = s.installFolder + '\n';
            // Keeps the history's first line and the folder the same text
            // even for a folder with a newline in it.
            s.installFolderFromHistory();
        }
        return;
    case VS::ColumnWidthDefaults:
        s.*std::get<std::array<int32_t, 5> PS::*>(field.member) = kColumnWidthDefaults;
        return;
    case VS::CsvColumnDefaults:
        // Reached for a missing tag and also when the stored text names no known column, because
        // ItemReader reports both as missing.
        s.*std::get<CsvColumns PS::*>(field.member) = defaultCsvColumns();
        return;
    }
}

} // namespace corvane
