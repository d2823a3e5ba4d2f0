#include "core/io/child_process.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#if defined(__linux__)
#include <sys/prctl.h>
#endif
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace corvane {

namespace {

constexpr std::size_t kErrorTailSize = 4096;
constexpr std::chrono::milliseconds kTerminateGrace{2000};
constexpr std::chrono::milliseconds kKillGrace{1000};
constexpr std::chrono::milliseconds kGroupPollInterval{10};

bool isExecutableFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

std::string_view variableName(std::string_view entry) {
    return entry.substr(0, entry.find('='));
}

} // namespace

std::string resolveProgram(const std::string& program) {
    if (program.empty())
        return {};
    if (program.find('/') != std::string::npos) {
        std::string path = absolutePath(program);
        return isExecutableFile(path) ? path : std::string();
    }
    const char* pathVariable = std::getenv("PATH");
    std::string_view dirs = pathVariable != nullptr ? pathVariable : "/usr/local/bin:/usr/bin:/bin";
    while (true) {
        std::size_t colon = dirs.find(':');
        std::string_view dir = dirs.substr(0, colon);
        std::string candidate = dir.empty() ? "./" : std::string(dir) + "/";
        candidate += program;
        if (isExecutableFile(candidate))
            return absolutePath(candidate);
        if (colon == std::string_view::npos)
            return {};
        dirs.remove_prefix(colon + 1);
    }
}

ChildProcess::~ChildProcess() {
    terminate();
    closeFds();
}

namespace {

struct ChildSetup {
    const char* program;
    char* const* argv;
    char* const* envp;
    pid_t parent;
    int errorFd;  // becomes the child's standard error
    int statusFd; // receives the errno of a failed exec
};

// The child's side of start(), between fork() and exec: only
// async-signal-safe calls, since the parent may have other threads.
[[noreturn]] void runChild(const ChildSetup& setup) {
    // A group of its own, so that ending it also ends whatever it started.
    ::setpgid(0, 0);
    // Die with the parent, even when the parent is killed outright; the
    // parent may have gone already between fork() and here.
#if defined(__linux__)
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
#endif
    if (::getppid() != setup.parent)
        ::_exit(127);
    // Default handling of every signal, whatever the parent has set up.
    struct sigaction defaults {};
    defaults.sa_handler = SIG_DFL;
    sigemptyset(&defaults.sa_mask);
    for (int signal = 1; signal < NSIG; ++signal)
        if (signal != SIGKILL && signal != SIGSTOP)
            ::sigaction(signal, &defaults, nullptr);

    // Above 2 first, so that no dup2() below overwrites a source still needed.
    const int input = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    const int output = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    const int sources[3] = {::fcntl(input, F_DUPFD_CLOEXEC, 3), ::fcntl(output, F_DUPFD_CLOEXEC, 3),
                            ::fcntl(setup.errorFd, F_DUPFD_CLOEXEC, 3)};
    for (int fd = 0; fd < 3; ++fd) {
        if (sources[fd] < 0 || ::dup2(sources[fd], fd) < 0) {
            const int error = errno;
            [[maybe_unused]] ssize_t n = ::write(setup.statusFd, &error, sizeof error);
            ::_exit(127);
        }
    }
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::execve(setup.program, setup.argv, setup.envp);
    const int error = errno;
    [[maybe_unused]] ssize_t n = ::write(setup.statusFd, &error, sizeof error);
    ::_exit(127);
}

// True when a process of group pgid still runs. kill() reaches zombies too
// (a killed member whose new parent does not reap it), so /proc decides.
bool groupHasRunningMember(pid_t pgid) {
    DIR* proc = ::opendir("/proc");
    if (proc == nullptr)
        return true;
    bool found = false;
    while (const dirent* entry = ::readdir(proc)) {
        if (entry->d_name[0] < '1' || entry->d_name[0] > '9')
            continue;
        char path[300];
        std::snprintf(path, sizeof path, "/proc/%s/stat", entry->d_name);
        const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        char text[512];
        const ssize_t n = ::read(fd, text, sizeof text - 1);
        ::close(fd);
        if (n <= 0)
            continue;
        text[n] = '\0';
        // "pid (command) state ppid pgrp ...": the command may hold anything.
        const char* close = std::strrchr(text, ')');
        char state = 0;
        long parent = 0, group = 0;
        if (close != nullptr &&
            std::sscanf(close + 1, " %c %ld %ld", &state, &parent, &group) == 3 && group == pgid &&
            state != 'Z' && state != 'X') {
            found = true;
            break;
        }
    }
    ::closedir(proc);
    return found;
}

void sleepFor(std::chrono::milliseconds duration) {
    const timespec delay{0, static_cast<long>(duration.count()) * 1000000L};
    ::nanosleep(&delay, nullptr);
}

} // namespace

int ChildProcess::start(const std::string& program, const std::vector<std::string>& args,
                        const std::vector<std::string>& extraEnv) {
    terminate();
    closeFds();
    pid_ = -1;
    finished_ = false;
    groupEnded_ = false;
    exitCode_ = -1;
    termSignal_ = 0;
    errorTail_.clear();

    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);

    std::vector<char*> envp;
    for (char** e = environ; e != nullptr && *e != nullptr; ++e) {
        bool replaced = std::any_of(extraEnv.begin(), extraEnv.end(), [&](const std::string& x) {
            return variableName(x) == variableName(*e);
        });
        if (!replaced)
            envp.push_back(*e);
    }
    for (const std::string& entry : extraEnv)
        envp.push_back(const_cast<char*>(entry.c_str()));
    envp.push_back(nullptr);

    int errorPipe[2];
    if (::pipe2(errorPipe, O_CLOEXEC) != 0)
        return errno;
    int statusPipe[2];
    if (::pipe2(statusPipe, O_CLOEXEC) != 0) {
        const int error = errno;
        ::close(errorPipe[0]);
        ::close(errorPipe[1]);
        return error;
    }

    const ChildSetup setup{program.c_str(), argv.data(),  envp.data(),
                           ::getpid(),      errorPipe[1], statusPipe[1]};
    // No signal handler of ours may run in the child before it resets them.
    sigset_t all, old;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &old);
    const pid_t pid = ::fork();
    if (pid == 0)
        runChild(setup);
    const int forkError = errno;
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    ::close(errorPipe[1]);
    ::close(statusPipe[1]);
    if (pid < 0) {
        ::close(errorPipe[0]);
        ::close(statusPipe[0]);
        return forkError;
    }
    // Also from this side, so that the group exists before anything signals it.
    ::setpgid(pid, pid);

    // The status pipe closes on a successful exec; an errno arrives otherwise.
    int execError = 0;
    ssize_t n;
    do {
        n = ::read(statusPipe[0], &execError, sizeof execError);
    } while (n < 0 && errno == EINTR);
    ::close(statusPipe[0]);
    if (n == static_cast<ssize_t>(sizeof execError)) {
        ::close(errorPipe[0]);
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        return execError != 0 ? execError : ENOEXEC;
    }

    pid_ = pid;
    errorOutput_ = errorPipe[0];
    const int errorFd = static_cast<int>(errorOutput_);
    ::fcntl(errorFd, F_SETFL, ::fcntl(errorFd, F_GETFL) | O_NONBLOCK);
#ifdef SYS_pidfd_open
    // A pidfd wakes the wait the moment the child ends, without polling.
    process_ = ::syscall(SYS_pidfd_open, pid, 0);
#endif
    return 0;
}

void ChildProcess::drainErrorOutput() {
    if (errorOutput_ < 0)
        return;
    char buffer[4096];
    while (true) {
        ssize_t n = ::read(static_cast<int>(errorOutput_), buffer, sizeof buffer);
        if (n > 0) {
            errorTail_.append(buffer, static_cast<std::size_t>(n));
            if (errorTail_.size() > 2 * kErrorTailSize)
                errorTail_.erase(0, errorTail_.size() - kErrorTailSize);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0) { // every writer has closed it
            ::close(static_cast<int>(errorOutput_));
            errorOutput_ = -1;
        }
        return;
    }
}

bool ChildProcess::reap(bool block) {
    if (pid_ <= 0)
        return true;
    if (finished_)
        return true;
    int status = 0;
    pid_t result;
    do {
        result = ::waitpid(static_cast<pid_t>(pid_), &status, block ? 0 : WNOHANG);
    } while (result < 0 && errno == EINTR);
    if (result == 0)
        return false;
    finished_ = true;
    if (result < 0) {
        exitCode_ = -1; // reaped elsewhere; its status is lost
    } else if (WIFEXITED(status)) {
        exitCode_ = WEXITSTATUS(status);
    } else {
        exitCode_ = -1;
        termSignal_ = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    }
    // What it left running in its group goes with it; terminate() makes sure.
    if (!groupEnded_)
        ::kill(-static_cast<pid_t>(pid_), SIGTERM);
    drainErrorOutput();
    closeFds();
    if (errorTail_.size() > kErrorTailSize)
        errorTail_.erase(0, errorTail_.size() - kErrorTailSize);
    return true;
}

bool ChildProcess::waitFor(std::chrono::milliseconds timeout) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + timeout;
    while (true) {
        drainErrorOutput();
        if (reap(false))
            return true;
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            return false;
        pollfd fds[2];
        nfds_t count = 0;
        if (process_ >= 0)
            fds[count++] = {static_cast<int>(process_), POLLIN, 0};
        if (errorOutput_ >= 0)
            fds[count++] = {static_cast<int>(errorOutput_), POLLIN, 0};
        // Without a pidfd the end of the child is noticed by a short poll.
        int wait = static_cast<int>(left.count());
        if (process_ < 0)
            wait = std::min(wait, 5);
        ::poll(fds, count, wait);
    }
}

bool ChildProcess::groupAlive() const {
    if (pid_ <= 0 || groupEnded_)
        return false;
    if (::kill(-static_cast<pid_t>(pid_), 0) != 0)
        return errno == EPERM;
    return groupHasRunningMember(static_cast<pid_t>(pid_));
}

void ChildProcess::signalGroup(int signal) {
    if (pid_ <= 0 || groupEnded_)
        return;
    ::kill(-static_cast<pid_t>(pid_), signal);
    if (!finished_)
        ::kill(static_cast<pid_t>(pid_), signal); // in case it has left its group
}

void ChildProcess::terminate() {
    if (pid_ <= 0 || groupEnded_)
        return;
    if (running() || groupAlive()) {
        using Clock = std::chrono::steady_clock;
        const auto deadline = Clock::now() + kTerminateGrace;
        signalGroup(SIGTERM);
        while (running() || groupAlive()) {
            if (Clock::now() >= deadline) {
                signalGroup(SIGKILL);
                reap(true);
                // SIGKILL takes effect a moment later; a process stuck in the
                // kernel may take longer, and is not waited for beyond this.
                const auto killDeadline = Clock::now() + kKillGrace;
                while (groupAlive() && Clock::now() < killDeadline)
                    sleepFor(kGroupPollInterval);
                break;
            }
            if (running())
                waitFor(kGroupPollInterval);
            else
                sleepFor(kGroupPollInterval);
        }
        reap(true);
    }
    groupEnded_ = true;
}

void ChildProcess::closeFds() {
    if (process_ >= 0) {
        ::close(static_cast<int>(process_));
        process_ = -1;
    }
    if (errorOutput_ >= 0) {
        ::close(static_cast<int>(errorOutput_));
        errorOutput_ = -1;
    }
}

} // namespace corvane
