// Termination requests on Windows: the console's control handler (which
// Windows runs on a thread of its own) sets an event; a thread of the watch
// waits for it and calls the program's handler. When the console closes,
// Windows ends the process as soon as the control handler returns, so the
// handler waits (a few seconds at most) for the program to wind down first.

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <utility>

#include <windows.h>

#include "core/io/termination_request.h"

namespace corvane {

struct TerminationWatch::State {
    HANDLE request = nullptr;  // set by the control handler
    HANDLE stop = nullptr;     // set when the watch ends
    HANDLE finished = nullptr; // set once the program has wound down
    std::thread waiter;
};

namespace {

std::atomic<TerminationWatch::State*> activeWatch{nullptr};

// Windows allows 5 s after a close before it ends the process.
constexpr DWORD kWindDownMs = 4500;

BOOL WINAPI onConsoleControl(DWORD event) {
    TerminationWatch::State* state = activeWatch.load();
    if (state == nullptr)
        return FALSE;
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
        ::SetEvent(state->request);
        return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
        ::SetEvent(state->request);
        ::WaitForSingleObject(state->finished, kWindDownMs);
        return TRUE;
    default:
        return FALSE;
    }
}

std::string lastErrorText() {
    return "Windows error " + std::to_string(::GetLastError());
}

} // namespace

TerminationWatch::TerminationWatch(std::function<void()> handler)
    : state_(std::make_unique<State>()) {
    State& state = *state_;
    state.request = ::CreateEventW(nullptr, FALSE, FALSE, nullptr);
    state.stop = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    state.finished = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (state.request == nullptr || state.stop == nullptr || state.finished == nullptr) {
        reason_ = lastErrorText();
        return;
    }
    State* expected = nullptr;
    if (!activeWatch.compare_exchange_strong(expected, &state)) {
        reason_ = "another termination watch is active";
        return;
    }
    state.waiter =
        std::thread([request = state.request, stop = state.stop, handler = std::move(handler)] {
            const HANDLE events[] = {stop, request};
            while (::WaitForMultipleObjects(2, events, FALSE, INFINITE) == WAIT_OBJECT_0 + 1)
                handler();
        });
    if (!::SetConsoleCtrlHandler(onConsoleControl, TRUE)) {
        reason_ = lastErrorText();
        ::SetEvent(state.stop);
        state.waiter.join();
        activeWatch.store(nullptr);
        return;
    }
    watching_ = true;
}

TerminationWatch::~TerminationWatch() {
    State& state = *state_;
    if (watching_) {
        ::SetConsoleCtrlHandler(onConsoleControl, FALSE);
        ::SetEvent(state.stop);
        state.waiter.join();
        // A control handler still waiting lets Windows end the process now.
        ::SetEvent(state.finished);
        activeWatch.store(nullptr);
    }
    for (const HANDLE event : {state.request, state.stop, state.finished})
        if (event != nullptr)
            ::CloseHandle(event);
}

} // namespace corvane
