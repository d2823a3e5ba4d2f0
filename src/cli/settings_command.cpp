// `corvane-cli settings`: print the settings, or change some and save them.

#include <cstdio>
#include <string>
#include <string_view>

#include "cli_commands.h"
#include "core/run/run_service.h"
#include "core/settings/settings_fields.h"
#include "core/settings/settings_file.h"
#include "standard_output.h"

namespace corvane::cli {

// Without arguments, prints the settings as NAME=VALUE lines. Otherwise applies the arguments in
// order, so a later one for the same name is set last, and saves once after the loop. A refused
// argument returns before saveSettings: earlier ones have then changed context.settings but not
// the saved settings.
int runSettingsCommand(CliContext& context) {
    ProgramSettings& settings = context.settings;
    if (context.args.empty()) {
        for (const auto& [name, value] : settingsAsText(settings))
            writeOut(name + "=" + value + "\n");
        return finishStandardOutput() ? kExitOk : kExitFailure;
    }

    // The store named before and after the change stays untouched by the save.
    protectStoreOf(settings);
    for (const std::string& arg : context.args) {
        // Splits at the first '=', so the value may itself contain '=' or be empty, while "=VALUE"
        // is refused for its empty name.
        const auto equals = arg.find('=');
        if (equals == std::string::npos || equals == 0) {
            writeUsageError("'" + arg + "' is not NAME=VALUE");
            return kExitUsage;
        }
        std::string error;
        if (!setSettingFromText(settings, std::string_view(arg).substr(0, equals),
                                std::string_view(arg).substr(equals + 1), error)) {
            writeError(error);
            return kExitUsage;
        }
    }
    protectStoreOf(settings);
    std::string error;
    if (!saveSettings(settings, &error)) {
        writeError("Cannot save the settings: " + error);
        return kExitFailure;
    }
    return kExitOk;
}

} // namespace corvane::cli
