// The report commands of corvane-cli: the CSV message log and the ICS-309
// communications log with its PDF.

#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <string_view>

#include "cli_commands.h"
#include "reports/activity_log.h"
#include "reports/csv_log.h"
#include "reports/ics309_report.h"
#include "store/message_order.h"
#include "store/store_reader.h"
#include "version.h"

namespace corvane::cli {

namespace {

int usageError(const std::string& message) {
    std::fprintf(stderr, "corvane-cli: %s\nTry 'corvane-cli --help' for more information.\n",
                 message.c_str());
    return kExitUsage;
}

int failure(const std::string& message) {
    std::fprintf(stderr, "corvane-cli: %s\n", message.c_str());
    return kExitFailure;
}

// The activity log of one command run, with the start and stop lines.
class LoggedRun {
public:
    explicit LoggedRun(const CliContext& context) {
        openActivityLog(context.settings.programFolder);
        if (context.verbose)
            setActivityLogMirror(stderr);
        logMessage("Program started.  Version = %s\n", kVersionText);
        logMessage("Call sign = %s\n", context.settings.callSign.c_str());
    }
    ~LoggedRun() {
        logMessage("Program stopping\n");
        closeActivityLog();
        setActivityLogMirror(nullptr);
    }
    LoggedRun(const LoggedRun&) = delete;
    LoggedRun& operator=(const LoggedRun&) = delete;
};

MessageList loadSortedStore(const ProgramSettings& settings) {
    MessageList list = loadMessageStore(settings.installFolder, settings.callSign);
    sortMessageList(list, settings.listSortKey);
    return list;
}

// Ctrl-C, a termination request or a hang-up (the terminal closed) stops the
// converter instead of leaving it running after we are gone.
std::atomic<bool> interrupted{false};
extern "C" void onInterrupt(int) { interrupted.store(true); }

class InterruptGuard {
public:
    InterruptGuard() {
        for (std::size_t i = 0; i < std::size(kSignals); ++i) {
            // A signal ignored from the start stays ignored: `nohup` and a
            // shell's background jobs rely on that.
            sigaction(kSignals[i], nullptr, &old_[i]);
            if (old_[i].sa_handler == SIG_IGN)
                continue;
            struct sigaction action {};
            action.sa_handler = onInterrupt;
            sigemptyset(&action.sa_mask);
            sigaction(kSignals[i], &action, nullptr);
        }
    }
    ~InterruptGuard() {
        for (std::size_t i = 0; i < std::size(kSignals); ++i)
            sigaction(kSignals[i], &old_[i], nullptr);
    }
    InterruptGuard(const InterruptGuard&) = delete;
    InterruptGuard& operator=(const InterruptGuard&) = delete;

private:
    static constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
    struct sigaction old_[std::size(kSignals)]{};
};

// "--name VALUE" or "--name=VALUE"; true when arg is that option.
bool takeValue(const std::vector<std::string>& args, std::size_t& i, std::string_view name,
               std::string& value, bool& missing) {
    std::string_view arg = args[i];
    if (arg == name) {
        if (i + 1 >= args.size()) {
            missing = true;
            return true;
        }
        value = args[++i];
        missing = value.empty();
        return true;
    }
    if (arg.size() > name.size() && arg.starts_with(name) && arg[name.size()] == '=') {
        value = std::string(arg.substr(name.size() + 1));
        missing = value.empty();
        return true;
    }
    return false;
}

} // namespace

int runCsvCommand(CliContext& context) {
    std::string path;
    bool havePath = false;
    for (std::size_t i = 0; i < context.args.size(); ++i) {
        const std::string& arg = context.args[i];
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
    const ProgramSettings& settings = context.settings;
    if (!havePath)
        path = !settings.csvPath.empty() ? settings.csvPath
                                         : settings.programFolder + "Data/MessageLog.csv";
    if (path.empty())
        return usageError("the CSV path is empty");

    LoggedRun run(context);
    MessageList list = loadSortedStore(settings);
    CsvResult result = writeCsvLog(path, list, settings);
    if (!result.ok)
        return failure("Cannot write the CSV file " + result.error);
    std::printf("Wrote %lld entries to %s\n", static_cast<long long>(result.rows), path.c_str());
    return kExitOk;
}

int runIcs309Command(CliContext& context) {
    Ics309Options options;
    for (std::size_t i = 0; i < context.args.size(); ++i) {
        const std::string& arg = context.args[i];
        bool missing = false;
        std::string timeout;
        std::string engine;
        if (arg == "--no-pdf") {
            options.makePdf = false;
        } else if (takeValue(context.args, i, "--html", options.htmlPath, missing) ||
                   takeValue(context.args, i, "--pdf", options.pdfPath, missing) ||
                   takeValue(context.args, i, "--converter", options.converter, missing)) {
            if (missing)
                return usageError(arg + " needs a value");
        } else if (takeValue(context.args, i, "--engine", engine, missing)) {
            if (missing)
                return usageError(arg + " needs auto, builtin or converter");
            if (engine == "auto")
                options.engine = PdfEngine::Auto;
            else if (engine == "builtin")
                options.engine = PdfEngine::Builtin;
            else if (engine == "converter")
                options.engine = PdfEngine::Converter;
            else
                return usageError("--engine needs auto, builtin or converter, not '" + engine +
                                  "'");
        } else if (takeValue(context.args, i, "--timeout", timeout, missing)) {
            if (missing)
                return usageError(arg + " needs a number of seconds");
            char* end = nullptr;
            double seconds = std::strtod(timeout.c_str(), &end);
            if (timeout.empty() || *end != '\0' || !(seconds > 0) || seconds > 86400 * 7)
                return usageError("--timeout needs a positive number of seconds, not '" +
                                  timeout + "'");
            options.timeout = std::chrono::milliseconds(std::llround(seconds * 1000));
            if (options.timeout.count() < 1)
                options.timeout = std::chrono::milliseconds(1);
        } else if (arg.size() > 1 && arg.front() == '-') {
            return usageError("unknown option '" + arg + "'");
        } else {
            return usageError("unexpected argument '" + arg + "'");
        }
    }
    // A converter named for the run means the converter.
    if (!options.converter.empty()) {
        if (options.engine == PdfEngine::Builtin)
            return usageError("--converter cannot be used with --engine builtin");
        options.engine = PdfEngine::Converter;
    }
    LoggedRun run(context);
    MessageList list = loadSortedStore(context.settings);
    InterruptGuard guard;
    options.cancel = &interrupted;
    Ics309Result result = generateIcs309Report(list, context.settings, options);
    if (!result.ok())
        return failure(result.error);
    if (options.makePdf)
        std::printf("Wrote %s with the %s\n", result.pdfPath.c_str(), result.makerName.c_str());
    else
        std::printf("%s\n", result.htmlPath.c_str());
    return kExitOk;
}

} // namespace corvane::cli
