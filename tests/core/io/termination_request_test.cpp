// A termination request reaches the program's handler on a thread of the
// watch, instead of ending the program (natively and under Wine).

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <mutex>

#ifdef _WIN32
#include <windows.h>
#endif

#include "core/io/termination_request.h"

namespace corvane {
namespace {

struct Requests {
    std::mutex mutex;
    std::condition_variable changed;
    int count = 0;

    void add() {
        const std::lock_guard lock(mutex);
        ++count;
        changed.notify_all();
    }
    // Waits for the count to reach n; the limit only keeps a broken build
    // from hanging.
    bool waitFor(int n) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(30), [&] { return count >= n; });
    }
};

// false when the request cannot be sent here (a Windows process without a
// console has no Ctrl+Break to receive).
bool sendRequest() {
#ifdef _WIN32
    // Ctrl+Break to this console's processes: this one (the test has no
    // child), whose handler takes it.
    return ::GenerateConsoleCtrlEvent(CTRL_BREAK_EVENT, 0) != 0;
#else
    return std::raise(SIGTERM) == 0;
#endif
}

TEST(TerminationWatch, RequestsReachTheHandler) {
    Requests requests;
    {
        const TerminationWatch watch([&requests] { requests.add(); });
        ASSERT_TRUE(watch.watching()) << watch.reason();
        if (!sendRequest())
            GTEST_SKIP() << "no console to send Ctrl+Break through";
        ASSERT_TRUE(requests.waitFor(1));
        ASSERT_TRUE(sendRequest());
        ASSERT_TRUE(requests.waitFor(2));
        // One watch at a time: a second says so instead of taking over.
        const TerminationWatch second([] {});
        EXPECT_FALSE(second.watching());
        EXPECT_FALSE(second.reason().empty());
    }
    // Ended watches leave the handler alone and may be made again.
    const TerminationWatch again([&requests] { requests.add(); });
    EXPECT_TRUE(again.watching()) << again.reason();
}

#ifndef _WIN32
TEST(TerminationWatch, ASignalIgnoredFromTheStartStaysIgnored) {
    std::signal(SIGHUP, SIG_IGN);
    Requests requests;
    {
        const TerminationWatch watch([&requests] { requests.add(); });
        ASSERT_TRUE(watch.watching());
        std::raise(SIGHUP); // ignored: the program goes on, no request
        std::raise(SIGTERM);
        ASSERT_TRUE(requests.waitFor(1));
    }
    // The watch's end has handled every request sent before it.
    EXPECT_EQ(requests.count, 1);
    EXPECT_EQ(std::signal(SIGHUP, SIG_DFL), SIG_IGN);
}
#endif

} // namespace
} // namespace corvane
