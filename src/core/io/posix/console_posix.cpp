// Command-line programs on POSIX systems: arguments, standard streams and
// interrupts.

#include <csignal>
#include <iterator>

#include "core/io/console.h"

namespace corvane {

namespace {

// The position of a signal here is also the position of its saved action in previous, so the two
// arrays must stay in step.
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
struct sigaction previous[std::size(kSignals)]{};

// Does no more than set an atomic flag, since very little else is allowed inside a signal handler.
extern "C" void onInterrupt(int) {
    InterruptGuard::flag().store(true);
}

} // namespace

std::vector<std::string> commandLineArguments(int argc, char** argv) {
    return std::vector<std::string>(argv, argv + argc);
}

void prepareStandardStreams() {
    // A write beyond the file size limit then fails with EFBIG instead of ending the process.
    std::signal(SIGXFSZ, SIG_IGN);
}

std::atomic<bool>& InterruptGuard::flag() {
    static std::atomic<bool> interrupted{false};
    return interrupted;
}

InterruptGuard::InterruptGuard() {
    for (std::size_t i = 0; i < std::size(kSignals); ++i) {
        ::sigaction(kSignals[i], nullptr, &previous[i]);
        // A signal ignored from the start, as nohup does with SIGHUP, stays ignored.
        if (previous[i].sa_handler == SIG_IGN)
            continue;
        struct sigaction action {};
        action.sa_handler = onInterrupt;
        sigemptyset(&action.sa_mask);
        ::sigaction(kSignals[i], &action, nullptr);
    }
}

InterruptGuard::~InterruptGuard() {
    for (std::size_t i = 0; i < std::size(kSignals); ++i)
        ::sigaction(kSignals[i], &previous[i], nullptr);
}

} // namespace corvane
