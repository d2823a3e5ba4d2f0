// `corvane-cli list`: the rows of the main window's message list.

#include <cstdio>
#include <string>

#include "cli_commands.h"
#include "core/run/run_service.h"
#include "core/store/message_filter.h"
#include "core/text/visible_text.h"
#include "run_selection.h"
#include "standard_output.h"

namespace corvane::cli {

int runListCommand(CliContext& context) {
    SelectionDates dates;
    for (std::size_t i = 0; i < context.args.size(); ++i) {
        std::string error;
        switch (takeSelectionOption(context.args, i, context.settings, dates, error)) {
        case SelectionOption::Taken:
            continue;
        case SelectionOption::Refused:
            return usageError(error);
        case SelectionOption::NotOne:
            return usageError("list takes no argument but the selection options, not '" +
                              context.args[i] + "'");
        }
    }
    if (std::string error; !finishSelection(context.settings, dates, error))
        return usageError(error);
    const ProgramSettings& settings = context.settings;
    const StoreLoad store = loadSortedStore(settings);
    if (!store.loaded()) // still a listing: an empty one, with the reason
        writeError(storeProblemText(context, store));
    else if (!store.shortfall.empty())
        writeError("Warning: " + store.shortfall);
    if (!store.journalProblem.empty())
        writeError("Warning: " + store.journalProblem);
    const MessageList& list = store.list;

    const MessageFilter filter = MessageFilter::fromSettings(settings);
    std::string out;
    out.reserve(1 << 16);
    for (const MessageEntry& entry : list) {
        if (!passesFilter(entry, filter))
            continue;
        RowTexts row = rowTexts(list, entry, settings.timeMode);
        for (const std::string* text :
             {&row.folder, &row.time, &row.sender, &row.recipients, &row.subject}) {
            // A remote station's text must neither forge a row nor a column
            // nor act on the terminal: control characters are shown escaped.
            out += visibleText(*text);
            out += text == &row.subject ? '\n' : '\t';
        }
        if (out.size() >= (1 << 16)) {
            writeOut(out);
            out.clear();
        }
    }
    writeOut(out);
    if (filter.omitService && context.verbose)
        writeError(serviceLeftOutText(countServiceLeftOut(list, filter)));
    // No store at all is an empty list; a store that is there but could not
    // be read (refused as too large, unreadable) fails like the reports, so
    // that an empty listing is never taken for an empty store.
    const bool storeRefused = !store.loaded() && store.status != StoreStatus::NotFound;
    return finishStandardOutput() && !storeRefused ? kExitOk : kExitFailure;
}

} // namespace corvane::cli
