// Termination requests on POSIX systems: the signal handler writes one byte
// into a pipe (the only thing it may safely do); a thread reads it and calls
// the program's handler.

#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <iterator>
#include <memory>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

#include "core/io/termination_request.h"

namespace corvane {

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
constexpr char kRequest = 1;
constexpr char kStop = 0;

// The write end the signal handler uses; -1 while no watch lives.
volatile std::sig_atomic_t requestPipe = -1;

extern "C" void onTerminationSignal(int) {
    const int saved = errno;
    const int pipe = requestPipe;
    if (pipe != -1) {
        [[maybe_unused]] const ssize_t written = ::write(pipe, &kRequest, 1);
    }
    errno = saved;
}

} // namespace

struct TerminationWatch::State {
    int pipe[2] = {-1, -1};
    struct sigaction previous[std::size(kSignals)]{};
    bool installed[std::size(kSignals)]{};
    std::thread reader;
};

TerminationWatch::TerminationWatch(std::function<void()> handler)
    : state_(std::make_unique<State>()) {
    State& state = *state_;
    if (requestPipe != -1) {
        reason_ = "another termination watch is active";
        return;
    }
    if (::pipe2(state.pipe, O_CLOEXEC) != 0) {
        reason_ = std::strerror(errno);
        return;
    }
    // The handler must never block on a full pipe.
    ::fcntl(state.pipe[1], F_SETFL, O_NONBLOCK);
    state.reader = std::thread([readEnd = state.pipe[0], handler = std::move(handler)] {
        char byte = kStop;
        for (;;) {
            const ssize_t got = ::read(readEnd, &byte, 1);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0 || byte == kStop)
                return;
            handler();
        }
    });
    requestPipe = state.pipe[1];
    // The reader thread must not take the signals: they go to any thread
    // that has them unblocked, and the handler only writes the pipe.
    for (std::size_t i = 0; i < std::size(kSignals); ++i) {
        ::sigaction(kSignals[i], nullptr, &state.previous[i]);
        if (state.previous[i].sa_handler == SIG_IGN)
            continue;
        struct sigaction action {};
        action.sa_handler = onTerminationSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        state.installed[i] = ::sigaction(kSignals[i], &action, nullptr) == 0;
    }
    watching_ = true;
}

TerminationWatch::~TerminationWatch() {
    State& state = *state_;
    if (watching_) {
        for (std::size_t i = 0; i < std::size(kSignals); ++i)
            if (state.installed[i])
                ::sigaction(kSignals[i], &state.previous[i], nullptr);
        requestPipe = -1;
        // Blocking write: the stop byte must arrive even behind requests.
        const int flags = ::fcntl(state.pipe[1], F_GETFL);
        ::fcntl(state.pipe[1], F_SETFL, flags & ~O_NONBLOCK);
        [[maybe_unused]] const ssize_t written = ::write(state.pipe[1], &kStop, 1);
        state.reader.join();
    }
    for (const int end : state.pipe)
        if (end != -1)
            ::close(end);
}

} // namespace corvane
