// What corvane-cli says when the message store cannot be read.

#include "cli_commands.h"
#include "core/run/run_service.h"

namespace corvane::cli {

std::string storeProblemText(const CliContext& context, const StoreLoad& store) {
    std::string text = storeFailureText(store);
    if (needsFirstRun(context.settingsLoaded, context.settings))
        text += " No settings are saved yet: set them with"
                " 'corvane-cli settings installFolder=FOLDER callSign=CALL'.";
    return text;
}

} // namespace corvane::cli
