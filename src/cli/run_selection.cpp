/*
 * Applies the options that choose messages to the ProgramSettings passed in. takeSelectionOption
 * looks at one argument, tries each option in turn and answers NotOne when none matches.
 * finishSelection has to follow the last option, since only then is it known whether one or both
 * date limits were given; SelectionDates carries that from one to the other.
 */
#include "run_selection.h"

#include <string_view>

#include "core/datetime/date_argument.h"
#include "core/settings/settings_fields.h"
#include "core/store/message_filter.h"
#include "option_value.h"

namespace corvane::cli {

namespace {

bool isCallSignCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '/';
}

// One or more call signs separated by commas, each of letters, digits, '-'
// and '/'.
bool isCallSignList(std::string_view text) {
    // Length of the current entry, set back at each comma. A zero length at a comma refuses
    // ",N0CALL" and "N0CALL,,EOC1"; a zero length at the end refuses "N0CALL," and empty text.
    std::size_t length = 0;
    for (const char c : text) {
        if (c == ',') {
            if (length == 0)
                return false;
            length = 0;
        } else if (isCallSignCharacter(c)) {
            ++length;
        } else {
            return false;
        }
    }
    return length > 0;
}

} // namespace

SelectionOption takeSelectionOption(const std::vector<std::string>& args, std::size_t& i,
                                    ProgramSettings& settings, SelectionDates& dates,
                                    std::string& error) {
    const std::string arg = args[i];
    if (arg == "--omit-service") {
        settings.omitServiceMessages = true;
        return SelectionOption::Taken;
    }
    std::string value;
    bool missing = false;
    for (const RangeEnd end : {RangeEnd::From, RangeEnd::To}) {
        const char* name = end == RangeEnd::From ? "--from" : "--to";
        if (!takeValue(args, i, name, value, missing))
            continue;
        // A missing value becomes nullopt, so it shares the refusal below with text that does not
        // parse. Passing end makes "--to 2026-12-17" mean 23:59 of that day.
        const auto limit =
            missing ? std::nullopt : parseDateArgument(value, end, settings.timeMode);
        if (!limit) {
            error = std::string(name) + " needs a date-time such as " +
                    std::string(kDateArgumentForms) +
                    (missing ? std::string() : ", not '" + value + "'");
            return SelectionOption::Refused;
        }
        if (end == RangeEnd::From) {
            settings.startLimit = *limit;
            dates.from = true;
        } else {
            settings.endLimit = *limit;
            dates.to = true;
        }
        return SelectionOption::Taken;
    }
    if (takeValue(args, i, "--folders", value, missing)) {
        const auto mask = missing ? std::nullopt : folderMaskFromWords(value);
        // The mask goes through the text setter as a decimal number. Whatever error that setter
        // gives is replaced by one that lists the folder words.
        if (!mask || !setSettingFromText(settings, "folderMask", std::to_string(*mask), error)) {
            error = "--folders needs folder words separated by commas (" + folderWordChoices() +
                    ")" + (missing ? std::string() : ", not '" + value + "'");
            return SelectionOption::Refused;
        }
        return SelectionOption::Taken;
    }
    if (takeValue(args, i, "--call", value, missing)) {
        // The length counts the commas too: "N0CALL,EOC1" is 11 characters and must stay below
        // kCallSignCapacity.
        if (missing || !isCallSignList(value) || value.size() >= kCallSignCapacity ||
            !setSettingFromText(settings, "callSign", value, error)) {
            error = "--call needs a call sign or several separated by commas (N0CALL,EOC1; "
                    "letters, digits, '-' and '/', at most " +
                    std::to_string(kCallSignCapacity - 1) + " characters in all)" +
                    (missing ? std::string() : ", not '" + value + "'");
            return SelectionOption::Refused;
        }
        return SelectionOption::Taken;
    }
    return SelectionOption::NotOne;
}

bool finishSelection(ProgramSettings& settings, const SelectionDates& dates, std::string& error) {
    if (!dates.from && !dates.to)
        return true;
    // An end without an option is opened, so a saved limit there cannot narrow the run.
    settings.noStartLimit = !dates.from;
    settings.noEndLimit = !dates.to;
    // Compared only when both were given, as otherwise one side is still the saved limit. Equal
    // limits pass.
    if (dates.from && dates.to && settings.startLimit > settings.endLimit) {
        error = "--from is after --to: nothing could be listed";
        return false;
    }
    return true;
}

} // namespace corvane::cli
