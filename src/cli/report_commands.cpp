// The report commands of corvane-cli: the CSV message log and the ICS-309
// communications log with its PDF.

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli_commands.h"
#include "core/io/console.h"
#include "core/io/memory_reuse.h"
#include "core/log/activity_log.h"
#include "core/reports/csv_log.h"
#include "core/reports/report_paths.h"
#include "core/run/ics309_plan.h"
#include "core/run/report_targets.h"
#include "core/run/run_service.h"
#include "core/settings/settings_fields.h"
#include "core/store/message_filter.h"
#include "option_value.h"
#include "run_selection.h"
#include "standard_output.h"

namespace corvane::cli {

namespace {

// A report path the system would take for a device: refused before anything
// is read or written, as a mistake in the command.
int refuseDevicePaths(const std::vector<ReportTarget>& targets) {
    const std::string refusal = deviceNameRefusal(targets);
    if (refusal.empty())
        return kExitOk;
    writeError(refusal);
    return kExitUsage;
}

// The store for a report: loaded, or the reason on standard error (nullopt).
// A report of a store that cannot be read would claim an empty log, so
// nothing is written then.
std::optional<StoreLoad> loadStoreForReport(const CliContext& context) {
    StoreLoad store = loadSortedStore(context.settings);
    if (!store.loaded()) {
        failure("Cannot read the message store: " + storeProblemText(context, store));
        return std::nullopt;
    }
    // The report holds what could be read; what could not is said, so that a
    // short log is never taken for a whole one.
    if (!store.shortfall.empty())
        writeError("Warning: " + store.shortfall);
    if (!store.journalProblem.empty())
        writeError("Warning: " + store.journalProblem);
    return store;
}

// A report whose filter keeps no message is still written (an empty log is a
// real record), with a word on standard error.
void noteEmptyReport(const StoreLoad& store, const ProgramSettings& settings) {
    const MessageFilter filter = MessageFilter::fromSettings(settings);
    for (const MessageEntry& entry : store.list)
        if (passesFilter(entry, filter))
            return;
    writeError("Note: no message matches the folders and dates chosen; the report is empty.");
}

// " (3 service messages left out)" when the run leaves them out, written to
// the activity log too; empty otherwise, so that the line keeps its bytes.
std::string serviceNote(const MessageList& list, const ProgramSettings& settings) {
    if (!settings.omitServiceMessages)
        return {};
    const std::string text =
        serviceLeftOutText(countServiceLeftOut(list, MessageFilter::fromSettings(settings)));
    logMessage("%s\n", text.c_str());
    return " (" + text + ")";
}

// An option that chooses an enumerated setting for this run: set in chosen
// through the setting's row (its words, letter case ignored); otherwise the
// option's message in error.
bool takeSettingWord(std::string_view option, std::string_view setting, const std::string& arg,
                     const std::string& value, bool missing, ProgramSettings& chosen,
                     std::string& error) {
    const std::string words = settingWordList(setting);
    if (missing) {
        error = arg + " needs " + words;
        return false;
    }
    std::string reason;
    if (setSettingFromText(chosen, setting, value, reason))
        return true;
    error = std::string(option) + " needs " + words + ", not '" + value + "'";
    return false;
}

} // namespace

int runCsvCommand(CliContext& context) {
    // The CSV choices of the settings, or of the options for this run only.
    ProgramSettings settings = context.settings;
    std::string path;
    bool havePath = false;
    SelectionDates dates;
    for (std::size_t i = 0; i < context.args.size(); ++i) {
        const std::string& arg = context.args[i];
        bool missing = false;
        std::string value;
        std::string_view setting;
        std::string selectionError;
        const SelectionOption selection =
            takeSelectionOption(context.args, i, settings, dates, selectionError);
        if (selection == SelectionOption::Refused)
            return usageError(selectionError);
        if (selection == SelectionOption::Taken)
            continue;
        if (takeValue(context.args, i, "--encoding", value, missing))
            setting = "csvEncoding";
        else if (takeValue(context.args, i, "--delimiter", value, missing))
            setting = "csvDelimiter";
        else if (takeValue(context.args, i, "--columns", value, missing))
            setting = "csvColumns";
        if (!setting.empty()) {
            std::string error;
            if (missing)
                return usageError(arg + " needs a value");
            if (!setSettingFromText(settings, setting, value, error))
                return usageError(error);
            continue;
        }
        if (arg == "--") {
            if (i + 1 < context.args.size() && !havePath) {
                path = context.args[++i];
                havePath = true;
            }
            if (i + 1 < context.args.size())
                return usageError("csv takes at most one path");
            break;
        }
        if (arg.size() > 1 && arg.front() == '-')
            return usageError("unknown option '" + arg + "'");
        if (havePath)
            return usageError("csv takes at most one path");
        path = arg;
        havePath = true;
    }
    if (std::string error; !finishSelection(settings, dates, error))
        return usageError(error);
    if (!havePath)
        path = defaultCsvLogPath(settings);
    if (path.empty())
        return usageError("the CSV path is empty");
    if (const int refused = refuseDevicePaths({{path, "CSV file"}}); refused != kExitOk)
        return refused;

    // The store and the messages of this run's selection; never saved.
    context.settings = settings;
    RunLog run(settings, LogFileMode::Append, context.verbose ? stderr : nullptr);
    const std::optional<StoreLoad> store = loadStoreForReport(context);
    if (!store)
        return kExitFailure;
    const std::string refusal = ReportGuard(*store, settings).check({{path, "CSV file"}});
    if (!refusal.empty())
        return failure(refusal);
    noteEmptyReport(*store, settings);
    CsvResult result = writeCsvLog(path, store->list, settings);
    if (!result.ok)
        return failure("Cannot write the CSV file " + result.error);
    std::printf("Wrote %lld entries to %s%s\n", static_cast<long long>(result.rows), path.c_str(),
                serviceNote(store->list, settings).c_str());
    return kExitOk;
}

int runIcs309Command(CliContext& context) {
    Ics309Options options;
    // The settings with this run's choices, which the table's rows take.
    ProgramSettings chosen = context.settings;
    SelectionDates dates;
    for (std::size_t i = 0; i < context.args.size(); ++i) {
        const std::string& arg = context.args[i];
        bool missing = false;
        std::string timeout;
        std::string value;
        std::string error;
        std::string selectionError;
        const SelectionOption selection =
            takeSelectionOption(context.args, i, context.settings, dates, selectionError);
        if (selection == SelectionOption::Refused)
            return usageError(selectionError);
        if (selection == SelectionOption::Taken)
            continue;
        if (arg == "--no-pdf") {
            options.makePdf = false;
        } else if (takeValue(context.args, i, "--html", options.htmlPath, missing) ||
                   takeValue(context.args, i, "--pdf", options.pdfPath, missing) ||
                   takeValue(context.args, i, "--converter", options.converter, missing)) {
            if (missing)
                return usageError(arg + " needs a value");
        } else if (takeValue(context.args, i, "--engine", value, missing)) {
            if (!takeSettingWord("--engine", "pdfEngine", arg, value, missing, chosen, error))
                return usageError(error);
            options.engine = chosen.pdfEngine;
        } else if (takeValue(context.args, i, "--form", value, missing)) {
            if (!takeSettingWord("--form", "formLayout", arg, value, missing, chosen, error))
                return usageError(error);
            options.formLayout = chosen.formLayout;
        } else if (takeValue(context.args, i, "--timeout", timeout, missing)) {
            if (missing)
                return usageError(arg + " needs a number of seconds");
            char* end = nullptr;
            double seconds = std::strtod(timeout.c_str(), &end);
            if (timeout.empty() || *end != '\0' || !(seconds > 0) || seconds > 86400 * 7)
                return usageError("--timeout needs a positive number of seconds, not '" + timeout +
                                  "'");
            options.timeout = std::chrono::milliseconds(std::llround(seconds * 1000));
            if (options.timeout.count() < 1)
                options.timeout = std::chrono::milliseconds(1);
        } else if (arg.size() > 1 && arg.front() == '-') {
            return usageError("unknown option '" + arg + "'");
        } else {
            return usageError("unexpected argument '" + arg + "'");
        }
    }
    if (std::string error; !finishSelection(context.settings, dates, error))
        return usageError(error);
    // A converter named for the run means the converter.
    if (!options.converter.empty()) {
        if (options.engine == PdfEngine::Builtin)
            return usageError("--converter cannot be used with --engine builtin");
        options.engine = PdfEngine::Converter;
    }
    const ProgramSettings& settings = context.settings;
    const Ics309Plan plan = planIcs309(settings, options);
    const std::vector<ReportTarget> targets = ics309Targets(plan);
    if (const int refused = refuseDevicePaths(targets); refused != kExitOk)
        return refused;
    RunLog run(settings, LogFileMode::Append, context.verbose ? stderr : nullptr);
    // The PDF's pages are made and dropped one after another: their memory
    // is faster reused than handed back and faulted in again.
    keepFreedMemoryForReuse();
    std::optional<StoreLoad> store = loadStoreForReport(context);
    if (!store)
        return kExitFailure;
    const std::string refusal = ReportGuard(*store, settings).check(targets);
    if (!refusal.empty())
        return failure(refusal);
    noteEmptyReport(*store, settings);
    // Station numbers are given the first time a report numbers a message.
    if (!numberStationsForReport(*store, settings, plan.filter))
        writeError("Warning: " + store->journalProblem);
    InterruptGuard guard;
    Ics309Result result = generateIcs309Report(store->list, plan, &InterruptGuard::flag());
    if (!result.ok())
        return failure(result.error);
    // Made, but not every character could be shown: said once, on standard
    // error (the activity log has it too).
    if (!result.warning.empty())
        writeError(result.warning);
    const std::string note = serviceNote(store->list, settings);
    if (options.makePdf)
        std::printf("Wrote %s with the %s%s\n", result.pdfPath.c_str(), result.makerName.c_str(),
                    note.c_str());
    else if (!note.empty())
        writeError(note.substr(2, note.size() - 3));
    if (!options.makePdf)
        std::printf("%s\n", result.htmlPath.c_str());
    return kExitOk;
}

} // namespace corvane::cli
