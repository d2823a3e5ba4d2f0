// `corvane-cli settings`: print the settings, or change some and save them.

#include <cstdio>
#include <string>
#include <string_view>

#include "cli_commands.h"
#include "core/settings/settings_fields.h"
#include "core/settings/settings_file.h"
#include "standard_output.h"

namespace corvane::cli {

int runSettingsCommand(CliContext& context) {
    ProgramSettings& settings = context.settings;
    if (context.args.empty()) {
        for (const auto& [name, value] : settingsAsText(settings))
            writeOut(name + "=" + value + "\n");
        return finishStandardOutput() ? kExitOk : kExitFailure;
    }

    for (const std::string& arg : context.args) {
        const auto equals = arg.find('=');
        if (equals == std::string::npos || equals == 0) {
            std::fprintf(stderr,
                         "corvane-cli: '%s' is not NAME=VALUE\n"
                         "Try 'corvane-cli --help' for more information.\n",
                         arg.c_str());
            return kExitUsage;
        }
        std::string error;
        if (!setSettingFromText(settings, std::string_view(arg).substr(0, equals),
                                std::string_view(arg).substr(equals + 1), error)) {
            std::fprintf(stderr, "corvane-cli: %s\n", error.c_str());
            return kExitUsage;
        }
    }
    std::string error;
    if (!saveSettings(settings, &error)) {
        std::fprintf(stderr, "corvane-cli: Cannot save the settings: %s\n", error.c_str());
        return kExitFailure;
    }
    return kExitOk;
}

} // namespace corvane::cli
