#pragma once

#include <functional>
#include <memory>
#include <string>

namespace corvane {

// While it lives, a request from the system or the user to end the program
// calls handler instead of ending it: SIGTERM (a logout, a service stop),
// SIGINT and SIGHUP (the terminal closed) on POSIX; Ctrl+C, Ctrl+Break and
// the console closing on Windows. A signal ignored from the start stays
// ignored (`nohup` relies on that).
//
// The handler runs on a thread of the watch's own, never inside a signal
// handler: hand the request over to the program's own thread (for a window,
// a queued call). It may run again for a later request.
class TerminationWatch {
  public:
    explicit TerminationWatch(std::function<void()> handler);
    ~TerminationWatch(); // puts the previous handling back, stops the thread
    TerminationWatch(const TerminationWatch&) = delete;
    TerminationWatch& operator=(const TerminationWatch&) = delete;

    // false (with reason()) when the system would not let requests be watched.
    bool watching() const { return watching_; }
    const std::string& reason() const { return reason_; }

    struct State;

  private:
    std::unique_ptr<State> state_;
    bool watching_ = false;
    std::string reason_;
};

} // namespace corvane
