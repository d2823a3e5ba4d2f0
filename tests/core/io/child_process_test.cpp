/*
 * Runs ChildProcess on real programs and small shell scripts, and validUtf8 on a table of byte
 * strings. A typical test writes a script, starts it, waits for it or terminates it, and then
 * reads the exit code, the signal or the last error line. Background helpers of a script are not
 * children of the test program, so it cannot wait for them; their state is read from /proc
 * instead, singly or for a whole process group. The scripts pass on the ids of those helpers
 * through a file that pidFromFile polls.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/io/child_process.h"
#include "core/text/utf8.h"
#include "temp_folder.h"

namespace corvane {
namespace {

using namespace std::chrono_literals;
using testing::readFile;
using testing::TempFolder;
using testing::writeFile;
using Clock = std::chrono::steady_clock;

// The state letter of a process in /proc ('R', 'S', 'Z', ...), 0 when it is gone.
char processState(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The line reads "pid (name) state ...", and the name may itself hold spaces and brackets, so
    // the last ')' marks its end. The state letter follows after one space, hence close + 2. For a
    // process that is gone the text is empty and the result is 0.
    const std::size_t close = text.rfind(')');
    return close == std::string::npos || close + 2 >= text.size() ? 0 : text[close + 2];
}

// A zombie still has its /proc entry but executes nothing, so 'Z' and 'X' count as ended.
bool processRuns(pid_t pid) {
    const char state = processState(pid);
    return state != 0 && state != 'Z' && state != 'X';
}

// Processes of group pgid that still run (an orphan's zombie does not count:
// whether it is reaped is up to the new parent).
std::vector<pid_t> runningMembers(pid_t pgid) {
    std::vector<pid_t> members;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        // /proc holds other entries as well; only names made wholly of digits are processes.
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::ifstream stat(entry.path() / "stat");
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        const std::size_t close = text.rfind(')');
        // A process may end between the listing and the read, which leaves no text; it is passed
        // over.
        if (close == std::string::npos)
            continue;
        char state = 0;
        long parent = 0, group = 0;
        // Scanning starts behind the name: from " S 1 200" it takes state S, parent 1 and group
        // 200. The parent is read only to get to the group.
        if (std::sscanf(text.c_str() + close + 1, " %c %ld %ld", &state, &parent, &group) == 3 &&
            group == pgid && state != 'Z' && state != 'X')
            members.push_back(static_cast<pid_t>(std::stol(name)));
    }
    return members;
}

// The pid a script wrote to path, once it is there.
pid_t pidFromFile(const std::string& path) {
    const auto deadline = Clock::now() + 10s;
    while (Clock::now() < deadline) {
        const std::string text = readFile(path);
        // The shell creates the file before echo fills it, so it can be seen empty. The newline
        // comes last and shows that the number is complete.
        if (!text.empty() && text.back() == '\n')
            return static_cast<pid_t>(std::stol(text));
        std::this_thread::sleep_for(10ms);
    }
    return -1;
}

class ChildProcessTest : public ::testing::Test {
  protected:
    // The "#!/bin/sh" line and the execute permission let the returned path be started directly,
    // as a real converter would be.
    std::string script(const std::string& name, const std::string& body) {
        const std::string path = temp.folder() + name;
        writeFile(path, "#!/bin/sh\n" + body + "\n");
        ::chmod(path.c_str(), 0755);
        return path;
    }
    TempFolder temp;
};

TEST_F(ChildProcessTest, AFailedStartReportsItsErrno) {
    ChildProcess child;
    // start returns 0 or the errno itself, not -1. The same object is used again below, so a
    // failed start must leave it fit for another.
    EXPECT_EQ(child.start(temp.folder() + "missing", {}), ENOENT);
    EXPECT_FALSE(child.running());
    writeFile(temp.folder() + "plain", "#!/bin/sh\n");
    ::chmod((temp.folder() + "plain").c_str(), 0644);
    // Without any execute bit even root gets EACCES.
    EXPECT_EQ(child.start(temp.folder() + "plain", {}), EACCES);
    EXPECT_FALSE(child.running());
}

TEST_F(ChildProcessTest, RunsFromAnArgumentVectorWithTheExtraEnvironment) {
    const std::string out = temp.folder() + "out";
    ChildProcess child;
    // printf repeats '%s|' for each argument, so every "|" marks the end of one. "two words"
    // arrives unsplit and "$HOME;*" unexpanded, which shows that no shell handles the arguments on
    // the way.
    ASSERT_EQ(child.start(script("conv", "printf '%s|' \"$@\" \"$EXTRA\" > \"$1\"; exit 3"),
                          {out, "two words", "$HOME;*"}, {"EXTRA=added"}),
              0);
    ASSERT_TRUE(child.waitFor(10s));
    EXPECT_EQ(child.exitCode(), 3);
    EXPECT_EQ(readFile(out), out + "|two words|$HOME;*|added|");
}

TEST_F(ChildProcessTest, StartsWithDefaultSignalHandling) {
    // A parent that ignores SIGTERM must not pass that on to the child.
    struct sigaction ignore {
    }, old{};
    // An ignored signal stays ignored across fork and exec, so start has to reset it for the
    // child. The old action is put back before the first assertion, which could leave the test
    // early.
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGTERM, &ignore, &old);
    ChildProcess child;
    const int status = child.start("/bin/sleep", {"30"});
    ::sigaction(SIGTERM, &old, nullptr);
    ASSERT_EQ(status, 0);
    const auto before = Clock::now();
    child.terminate();
    EXPECT_EQ(child.termSignal(), SIGTERM);
    // The time limit shows that SIGTERM did the work at once, with no long wait before a stronger
    // signal.
    EXPECT_LT(Clock::now() - before, 1500ms);
}

TEST_F(ChildProcessTest, AChildThatIgnoresSigtermIsKilledWithItsGroup) {
    const std::string pidFile = temp.folder() + "helper.pid";
    ChildProcess child;
    // The ignored SIGTERM is inherited by the helper it leaves in its group.
    ASSERT_EQ(child.start(script("stubborn", "trap '' TERM\n"
                                             "sleep 30 &\n"
                                             "echo $! > \"$1\"\n"
                                             "while :; do sleep 1; done"),
                          {pidFile}),
              0);
    // The script writes this file after its trap line, so once the id is there SIGTERM is surely
    // ignored. Terminating earlier could end the script before the trap is set.
    const pid_t helper = pidFromFile(pidFile);
    ASSERT_GT(helper, 0);
    // The child leads a process group of its own, whose id is its pid; that is how a signal can
    // reach the helper as well.
    EXPECT_EQ(::getpgid(helper), child.pid());

    child.terminate();
    EXPECT_TRUE(child.finished());
    EXPECT_EQ(child.termSignal(), SIGKILL);
    EXPECT_FALSE(processRuns(helper));
    EXPECT_TRUE(runningMembers(child.pid()).empty());
}

TEST_F(ChildProcessTest, WhatAConverterLeavesInItsGroupEndsWithIt) {
    // The script ends by itself in each case, with success, with failure or by a signal ($$ is its
    // own id), while the sleep it started goes on.
    const struct {
        const char* name;
        const char* body;
    } cases[] = {
        {"Background", "sleep 30 &\necho $! > \"$1\"\nexit 0"},
        {"BackgroundIgnoringSigterm", "(trap '' TERM; exec sleep 30) &\necho $! > \"$1\"\nexit 0"},
        {"FailedWithBackground", "sleep 30 &\necho $! > \"$1\"\nexit 1"},
        {"KilledWithBackground", "sleep 30 &\necho $! > \"$1\"\nkill -9 $$"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string pidFile = temp.folder() + c.name + ".pid";
        pid_t group = -1;
        {
            ChildProcess child;
            ASSERT_EQ(child.start(script(c.name, c.body), {pidFile}), 0);
            // Kept outside the inner scope, because the group is looked at after the ChildProcess
            // is destroyed. The destructor has to end the remaining helper.
            group = child.pid();
            ASSERT_TRUE(child.waitFor(10s));
            const pid_t helper = pidFromFile(pidFile);
            ASSERT_GT(helper, 0);
        } // the converter's run is over
        EXPECT_TRUE(runningMembers(group).empty());
    }
}

TEST_F(ChildProcessTest, TheChildDiesWithItsParent) {
    // A parent that is killed outright cannot end its child itself.
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    const pid_t parent = ::fork();
    ASSERT_GE(parent, 0);
    // The forked process plays the parent: it starts the sleep, sends its id through the pipe and
    // pauses until it is killed, so no destructor runs in it. An id of -1 reports a failed start.
    if (parent == 0) {
        ::close(pipeFds[0]);
        ChildProcess child;
        pid_t pid = child.start("/bin/sleep", {"30"}) == 0 ? child.pid() : -1;
        [[maybe_unused]] ssize_t n = ::write(pipeFds[1], &pid, sizeof pid);
        ::pause();
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    // With the write end closed on this side, the read returns 0 instead of blocking if the forked
    // process dies before it sends the id.
    pid_t child = -1;
    ASSERT_EQ(::read(pipeFds[0], &child, sizeof child), static_cast<ssize_t>(sizeof child));
    ::close(pipeFds[0]);
    ASSERT_GT(child, 0);
    EXPECT_TRUE(processRuns(child));
    ::kill(parent, SIGKILL);
    ::waitpid(parent, nullptr, 0);
    // The child ends shortly after its parent, not at the same instant, so this polls. The limit
    // of 5 s is far below the 30 s sleep, which therefore cannot pass by running out.
    const auto deadline = Clock::now() + 5s;
    while (processRuns(child) && Clock::now() < deadline)
        std::this_thread::sleep_for(10ms);
    EXPECT_FALSE(processRuns(child));
}

TEST_F(ChildProcessTest, TheErrorDetailIsOneCleanLine) {
    const struct {
        const char* name;
        // The doubled backslashes reach the script as single ones, and the shell's printf turns
        // them into bytes; a literal percent sign has to be written as %%.
        const char* output; // printf format for the error output
        // A carriage return ends a line like a newline, so of "10%", "20%" and "Error: disk full"
        // the last remains. Control characters are dropped, among them the two-byte U+009B
        // (\302\233), but the printable rest of an escape sequence stays, as in "[31m".
        std::string want;
    } cases[] = {
        {"LastNonEmptyLine", "first\\nlast line \\n\\n  \\n", "last line"},
        {"InvalidBytes", "\\377\\376bad \\303(x\\n",
         "\xEF\xBF\xBD\xEF\xBF\xBD"
         "bad \xEF\xBF\xBD(x"},
        {"ValidUtf8Stays", "caf\\303\\251 \\360\\237\\223\\273\\n", "caf\xC3\xA9 \xF0\x9F\x93\xBB"},
        {"ControlCharacters", "\\033[31mred\\033[0m\\t\\302\\233x\\n", "[31mred[0mx"},
        {"CarriageReturns", "10%%\\r20%%\\rError: disk full\\r", "Error: disk full"},
        {"NothingButSpace", " \\n\\t\\n", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ChildProcess child;
        ASSERT_EQ(
            child.start(script(c.name, std::string("printf '") + c.output + "' >&2; exit 1"), {}),
            0);
        ASSERT_TRUE(child.waitFor(10s));
        EXPECT_EQ(child.lastErrorLine(), c.want);
    }
}

TEST_F(ChildProcessTest, ALongErrorLineIsCutBetweenCharacters) {
    ChildProcess child;
    // 299 bytes of 'a', then two-byte characters: the cut must not split one.
    ASSERT_EQ(child.start(script("long", "printf '%0299d' 0 | tr 0 a >&2; "
                                         "printf '\\303\\251\\303\\251\\n' >&2; exit 1"),
                          {}),
              0);
    ASSERT_TRUE(child.waitFor(10s));
    // The line has 299 + 2 + 2 = 303 bytes. A cut at byte 300 would keep the first half of a
    // character, so the text ends at 299.
    EXPECT_EQ(child.lastErrorLine(), std::string(299, 'a'));
}

// Each broken piece becomes one U+FFFD (EF BF BD). E2 82 is a proper beginning that lacks its end,
// so it gives one. In ED A0 80 the A0 may not follow ED, so each of the three bytes stands alone
// and gives its own.
TEST(ValidUtf8, ReplacesEachBrokenSequenceOnce) {
    const struct {
        std::string in;
        std::string want;
    } cases[] = {
        {"plain", "plain"},
        {"caf\xC3\xA9", "caf\xC3\xA9"},
        {"\xF0\x9F\x93\xBB", "\xF0\x9F\x93\xBB"},
        {"\xFF", "\xEF\xBF\xBD"},
        {"\xC0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD"},                                 // overlong NUL
        {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},                 // a surrogate
        {"\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"}, // above U+10FFFF
        {"\xE2\x82", "\xEF\xBF\xBD"}, // cut short at the end
        {"\xE2\x82x", "\xEF\xBF\xBDx"},
        {"a\x80"
         "b",
         "a\xEF\xBF\xBD"
         "b"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(validUtf8(c.in), c.want) << c.in;
}

} // namespace
} // namespace corvane
