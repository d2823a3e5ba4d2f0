/*
 * Locates an executable, by path or through PATH, and runs it as a child process whose stderr is
 * kept as a short tail. start() spawns it with stdin and stdout on /dev/null and stderr on a pipe;
 * waitFor() alternates between draining that pipe and a non-blocking reap until the child ends or
 * time runs out. The reap records the status, collects the last output and closes the descriptors,
 * after which lastErrorLine() can pick a message from the tail. terminate() builds on waitFor()
 * and also clears away a child still running at a restart or in the destructor.
 */
#include "reports/converter.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace corvane {

namespace {

constexpr std::size_t kErrorTailSize = 4096;
constexpr std::chrono::milliseconds kTerminateGrace{2000};

bool isExecutableFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

std::string_view variableName(std::string_view entry) {
    return entry.substr(0, entry.find('='));
}

} // namespace

std::string absolutePath(const std::string& path) {
    if (path.empty() || path.front() == '/')
        return path;
    std::string cwd(4096, '\0');
    // getcwd() reports ERANGE for a buffer that is too small, so it doubles until the folder fits;
    // on another error the path is returned unchanged.
    while (::getcwd(cwd.data(), cwd.size()) == nullptr) {
        if (errno != ERANGE)
            return path;
        cwd.resize(cwd.size() * 2);
    }
    cwd.resize(std::strlen(cwd.c_str()));
    // The root folder already ends in a slash: "/" and "a" give "/a", while "/home" and "a" need
    // one added.
    if (cwd.empty() || cwd.back() != '/')
        cwd.push_back('/');
    return cwd + path;
}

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
        // With no colon left, substr() takes the whole rest, so the last PATH entry is tried
        // before the loop gives up.
        std::string_view dir = dirs.substr(0, colon);
        // An empty PATH entry stands for the current folder: in "/bin::/opt" the middle one gives
        // "./" plus the name.
        std::string candidate = dir.empty() ? "./" : std::string(dir) + "/";
        candidate += program;
        if (isExecutableFile(candidate))
            return absolutePath(candidate);
        if (colon == std::string_view::npos)
            return {};
        dirs.remove_prefix(colon + 1);
    }
}

std::string findConverter(const std::string& programFolder) {
    const std::string bundled = programFolder + "wkhtmltopdf/wkhtmltopdf";
    if (isExecutableFile(bundled))
        return absolutePath(bundled);
    return resolveProgram("wkhtmltopdf");
}

ChildProcess::~ChildProcess() {
    if (running())
        terminate();
    closeFds();
}

int ChildProcess::start(const std::string& program, const std::vector<std::string>& args,
                        const std::vector<std::string>& extraEnv) {
    if (running())
        terminate();
    closeFds();
    pid_ = -1;
    finished_ = false;
    exitCode_ = -1;
    termSignal_ = 0;
    errorTail_.clear();

    // argv and envp only borrow the strings' memory, so program, args and extraEnv must stay
    // unchanged until posix_spawn() returns.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);

    std::vector<char*> envp;
    for (char** e = environ; e != nullptr && *e != nullptr; ++e) {
        // Inherited variables that extraEnv also names are left out, so the child sees one value:
        // "LANG=C" displaces an inherited "LANG=de_DE".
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
    // Close-on-exec keeps both pipe ends out of the new program; the copy that dup2 makes on
    // descriptor 2 lacks the flag and survives as its stderr.
    if (::pipe2(errorPipe, O_CLOEXEC) != 0)
        return errno;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, errorPipe[1], 2);

    // Its own process group, so that ending it also ends whatever it started;
    // default signal handling whatever the parent has set up.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t signals;
    sigemptyset(&signals);
    posix_spawnattr_setsigmask(&attributes, &signals);
    sigfillset(&signals);
    sigdelset(&signals, SIGKILL);
    sigdelset(&signals, SIGSTOP);
    posix_spawnattr_setsigdefault(&attributes, &signals);
    // Group 0 makes the child's pid its group id as well, which is what lets terminate() signal
    // the group as -pid_.
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes,
                             POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);

    pid_t pid = -1;
    int status = ::posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(),
                               envp.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    ::close(errorPipe[1]);
    // posix_spawn() returns the error number itself instead of setting errno.
    if (status != 0) {
        ::close(errorPipe[0]);
        return status;
    }
    pid_ = pid;
    errorFd_ = errorPipe[0];
    ::fcntl(errorFd_, F_SETFL, ::fcntl(errorFd_, F_GETFL) | O_NONBLOCK);
#ifdef SYS_pidfd_open
    // A pidfd wakes the wait the moment the child ends, without polling.
    pidFd_ = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
#endif
    return 0;
}

// Reads what the pipe holds now without waiting, relying on the non-blocking mode set in start().
// An empty pipe leaves the descriptor open for the next call; end of file closes it.
void ChildProcess::drainErrorOutput() {
    if (errorFd_ < 0)
        return;
    char buffer[4096];
    while (true) {
        ssize_t n = ::read(errorFd_, buffer, sizeof buffer);
        if (n > 0) {
            errorTail_.append(buffer, static_cast<std::size_t>(n));
            // Cutting only above 8192 bytes, back to the newest 4096, avoids shifting the text on
            // every read: 8000 + 300 bytes become 4096, while 8000 stay as they are.
            if (errorTail_.size() > 2 * kErrorTailSize)
                errorTail_.erase(0, errorTail_.size() - kErrorTailSize);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0) { // every writer has closed it
            ::close(errorFd_);
            errorFd_ = -1;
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
        result = ::waitpid(pid_, &status, block ? 0 : WNOHANG);
    } while (result < 0 && errno == EINTR);
    // Zero comes only from the WNOHANG call and means the child is still running.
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
    // Output written just before the exit may still sit in the pipe, so it has to be drained
    // before the descriptors close.
    drainErrorOutput();
    closeFds();
    if (errorTail_.size() > kErrorTailSize)
        errorTail_.erase(0, errorTail_.size() - kErrorTailSize);
    return true;
}

// Draining on every turn matters: a child facing a full stderr pipe would block in its write and
// never end. A zero timeout still checks once.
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
        if (pidFd_ >= 0)
            fds[count++] = {pidFd_, POLLIN, 0};
        // After end of file errorFd_ is -1 and stays out of the set; a hung-up pipe would make
        // every poll() return at once.
        if (errorFd_ >= 0)
            fds[count++] = {errorFd_, POLLIN, 0};
        // Without a pidfd the end of the child is noticed by a short poll.
        int wait = static_cast<int>(left.count());
        if (pidFd_ < 0)
            wait = std::min(wait, 5);
        ::poll(fds, count, wait);
    }
}

// Signals the group and the child, allows two seconds for a normal exit, then kills and reaps with
// a blocking wait, which SIGKILL keeps short.
void ChildProcess::terminate() {
    if (!running())
        return;
    ::kill(-pid_, SIGTERM);
    ::kill(pid_, SIGTERM);
    if (!waitFor(kTerminateGrace)) {
        ::kill(-pid_, SIGKILL);
        ::kill(pid_, SIGKILL);
        reap(true);
    }
    ::kill(-pid_, SIGKILL); // anything it left behind in its group
}

void ChildProcess::closeFds() {
    if (pidFd_ >= 0) {
        ::close(pidFd_);
        pidFd_ = -1;
    }
    if (errorFd_ >= 0) {
        ::close(errorFd_);
        errorFd_ = -1;
    }
}

// Searches backwards for the last line with printable text, dropping control characters and
// keeping at most 300 bytes. A lone CR also ends a line, so "10%\r20%\n" gives "20%".
std::string ChildProcess::lastErrorLine() const {
    std::string_view text = errorTail_;
    while (!text.empty()) {
        std::size_t end = text.find_last_not_of("\r\n \t");
        if (end == std::string_view::npos)
            return {};
        text = text.substr(0, end + 1);
        std::size_t begin = text.find_last_of("\r\n");
        std::string_view line = begin == std::string_view::npos ? text : text.substr(begin + 1);
        std::string clean;
        for (char c : line)
            if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f)
                clean.push_back(c);
        if (!clean.empty())
            return clean.size() > 300 ? clean.substr(0, 300) : clean;
        text = begin == std::string_view::npos ? std::string_view() : text.substr(0, begin);
    }
    return {};
}

} // namespace corvane
