// Child processes on Windows: CreateProcessW in a Job Object, so that ending
// the child ends everything it started, and the system ends the whole tree
// when this program ends (the job's last handle closes).

#include <algorithm>
#include <cerrno>
#include <cwctype>

#include <windows.h>

#include "core/io/child_process.h"
#include "core/io/user_folders.h"
#include "core/io/windows/windows_text.h"

namespace corvane {

namespace {

// Runs a program with its input and output on NUL and keeps the end of what it writes to the error
// stream. resolveProgram() finds the executable, start() launches it inside a job, waitFor() polls
// until it ends or time runs out, and terminate() ends the whole job. While the child runs, its
// error pipe has to be drained, or it would block once the pipe is full; waitFor() alternates
// draining with reap(), which records the exit code and closes the handles. pid_, finished_ and
// groupEnded_ tell the stages apart, and -1 marks a handle that is not open.
constexpr std::size_t kErrorTailSize = 4096;
// Bounds how long the error pipe goes unread, not how late an exit is noticed: the wait is on the
// process and ends as soon as it does.
constexpr std::chrono::milliseconds kPollInterval{10};

HANDLE handleOf(std::intptr_t value) {
    return reinterpret_cast<HANDLE>(value);
}

bool isExecutableFile(const std::string& path) {
    const DWORD attributes = ::GetFileAttributesW(windows::wide(path).c_str());
    // Anything that exists and is not a folder passes; whether it is a program is left to its
    // ending.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool hasExtension(const std::string& program) {
    const std::size_t dot = program.rfind('.');
    if (dot == std::string::npos)
        return false;
    // The dot counts only in the last part of the path: "tool.exe" has an extension, "dir.d/tool"
    // has none.
    return std::none_of(program.begin() + static_cast<std::ptrdiff_t>(dot), program.end(),
                        isPathSeparator);
}

// program itself, or with one of the endings that make a name a program.
std::string executableWithEnding(const std::string& program) {
    // A name whose extension leads to no file still gets the endings, so "tool.1" can be found as
    // "tool.1.exe".
    if (hasExtension(program) && isExecutableFile(program))
        return program;
    std::string endings = environmentVariable("PATHEXT");
    if (endings.empty())
        endings = ".COM;.EXE;.BAT;.CMD";
    std::string_view rest = endings;
    while (!rest.empty()) {
        const std::size_t semicolon = rest.find(';');
        const std::string ending(rest.substr(0, semicolon));
        // An empty piece, as in ".COM;;.EXE", is skipped, or the bare name would be accepted as a
        // program. The first ending with a file wins, so the order in PATHEXT matters.
        if (!ending.empty() && isExecutableFile(program + ending))
            return program + ending;
        if (semicolon == std::string_view::npos)
            break;
        rest.remove_prefix(semicolon + 1);
    }
    return {};
}

// One argument quoted as the C runtime's command-line parser reads it back.
void appendQuoted(std::wstring& line, const std::wstring& argument) {
    // An empty argument has to be written as a pair of quotes, or it would vanish from the child's
    // list.
    if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
        line += argument;
        return;
    }
    line.push_back(L'"');
    // No condition in the loop: the end is detected inside, after the backslashes before it have
    // been counted.
    for (auto it = argument.begin();; ++it) {
        std::size_t backslashes = 0;
        while (it != argument.end() && *it == L'\\') {
            ++it;
            ++backslashes;
        }
        if (it == argument.end()) {
            line.append(backslashes * 2, L'\\');
            break;
        }
        if (*it == L'"') {
            // Backslashes before a quote are doubled and one more escapes the quote: one backslash
            // and a quote become three backslashes and a quote.
            line.append(backslashes * 2 + 1, L'\\');
        } else {
            // Before any other character backslashes stand for themselves and are copied
            // unchanged.
            line.append(backslashes, L'\\');
        }
        line.push_back(*it);
    }
    line.push_back(L'"');
}

// The upper-case part before '=', since Windows compares variable names without regard to case:
// "Path=x" gives "PATH". An entry without '=' is taken whole.
std::wstring variableName(const std::wstring& entry) {
    // "=C:=C:\x" entries (the current folder of each drive) start with '='.
    const std::size_t equals = entry.find(L'=', 1);
    std::wstring name = entry.substr(0, equals);
    std::transform(name.begin(), name.end(), name.begin(),
                   [](wchar_t c) { return static_cast<wchar_t>(std::towupper(c)); });
    return name;
}

// This process's environment with extraEnv added, as CreateProcessW takes it.
std::wstring environmentBlock(const std::vector<std::string>& extraEnv) {
    std::vector<std::wstring> extra;
    for (const std::string& entry : extraEnv)
        extra.push_back(windows::wide(entry));
    std::wstring block;
    if (wchar_t* strings = ::GetEnvironmentStringsW()) {
        // The system's block is a run of null-terminated strings closed by an empty one, so each
        // step goes past the text and its terminator.
        for (const wchar_t* entry = strings; *entry != L'\0'; entry += wcslen(entry) + 1) {
            const std::wstring text = entry;
            // An inherited variable that extraEnv also sets is left out, so the child does not
            // find two values under one name.
            const bool replaced = std::any_of(extra.begin(), extra.end(), [&](const auto& x) {
                return variableName(x) == variableName(text);
            });
            if (!replaced) {
                block += text;
                block.push_back(L'\0');
            }
        }
        ::FreeEnvironmentStringsW(strings);
    }
    for (const std::wstring& entry : extra) {
        block += entry;
        block.push_back(L'\0');
    }
    // The extra null is the empty string that ends the block.
    block.push_back(L'\0');
    return block;
}

} // namespace

// Returns an absolute path, or an empty string when nothing is found.
std::string resolveProgram(const std::string& program) {
    if (program.empty())
        return {};
    // A name with a separator is a path and is not looked up in PATH; a relative one counts from
    // the current folder.
    if (std::any_of(program.begin(), program.end(), isPathSeparator)) {
        return executableWithEnding(absolutePath(program));
    }
    std::string folders = environmentVariable("PATH");
    std::string_view rest = folders;
    // The program's own folder and the current folder come first, as for
    // CreateProcessW's own search.
    for (const std::string& first : {executableFolder(), currentFolder()}) {
        if (first.empty())
            continue;
        const std::string found =
            executableWithEnding(first + (isPathSeparator(first.back()) ? "" : "/") + program);
        if (!found.empty())
            return absolutePath(found);
    }
    while (!rest.empty()) {
        const std::size_t semicolon = rest.find(';');
        std::string folder(rest.substr(0, semicolon));
        // Empty pieces of PATH are skipped and do not stand for the current folder.
        if (!folder.empty()) {
            if (!isPathSeparator(folder.back()))
                folder.push_back('\\');
            const std::string found = executableWithEnding(folder + program);
            if (!found.empty())
                return absolutePath(found);
        }
        if (semicolon == std::string_view::npos)
            break;
        rest.remove_prefix(semicolon + 1);
    }
    return {};
}

// terminate() comes first because it needs the process handle that closeFds() closes.
ChildProcess::~ChildProcess() {
    terminate();
    closeFds();
}

// Returns 0, or an errno value when the pipe or the process could not be made. A child from an
// earlier call is ended first, so one object has at most one at a time.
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

    // Has to be a writable buffer, as CreateProcessW may modify the command line it is given.
    std::wstring commandLine;
    // The program's name leads the line because the child's runtime takes the first item as
    // argv[0].
    appendQuoted(commandLine, windows::wide(program));
    for (const std::string& arg : args) {
        commandLine.push_back(L' ');
        appendQuoted(commandLine, windows::wide(arg));
    }
    std::wstring environment = environmentBlock(extraEnv);

    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE errorRead = nullptr, errorWrite = nullptr;
    // Both ends are created inheritable, then the read end is taken out again: only the write end
    // is meant for the child.
    if (!::CreatePipe(&errorRead, &errorWrite, &inheritable, 0))
        return windows::errnoOf(::GetLastError());
    ::SetHandleInformation(errorRead, HANDLE_FLAG_INHERIT, 0);
    HANDLE nul =
        ::CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                      &inheritable, OPEN_EXISTING, 0, nullptr);

    // Everything the child starts stays in its job; closing the job's last
    // handle (this program ending, however it ends) ends them all.
    HANDLE job = ::CreateJobObjectW(nullptr, nullptr);
    // Without a job the child still runs, but terminate() can then end only the process itself and
    // not what it started.
    if (job != nullptr) {
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
        limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
        ::SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits);
    }

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = nul;
    startup.hStdOutput = nul;
    startup.hStdError = errorWrite;
    PROCESS_INFORMATION info{};
    // Suspended until it is in the job, so that nothing it starts escapes.
    const BOOL started =
        ::CreateProcessW(windows::wide(program).c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                         CREATE_SUSPENDED | CREATE_NO_WINDOW | CREATE_UNICODE_ENVIRONMENT,
                         environment.data(), nullptr, &startup, &info);
    // Saved at once, since the CloseHandle calls below may change it. Our copy of the write end
    // must be closed too, or the pipe would not report its end after the child is gone.
    const DWORD startError = ::GetLastError();
    ::CloseHandle(errorWrite);
    if (nul != INVALID_HANDLE_VALUE)
        ::CloseHandle(nul);
    if (!started) {
        ::CloseHandle(errorRead);
        if (job != nullptr)
            ::CloseHandle(job);
        return windows::errnoOf(startError);
    }
    // A failed assignment is no reason to give up: the child is resumed without a job and job_
    // becomes -1.
    if (job != nullptr && !::AssignProcessToJobObject(job, info.hProcess)) {
        ::CloseHandle(job);
        job = nullptr;
    }
    ::ResumeThread(info.hThread);
    ::CloseHandle(info.hThread);

    pid_ = static_cast<long>(info.dwProcessId);
    process_ = reinterpret_cast<std::intptr_t>(info.hProcess);
    job_ = job != nullptr ? reinterpret_cast<std::intptr_t>(job) : -1;
    errorOutput_ = reinterpret_cast<std::intptr_t>(errorRead);
    return 0;
}

void ChildProcess::drainErrorOutput() {
    if (errorOutput_ == -1)
        return;
    HANDLE pipe = handleOf(errorOutput_);
    char buffer[4096];
    while (true) {
        DWORD available = 0;
        // Looks before reading, because ReadFile on an empty pipe would block until the child
        // writes something.
        if (!::PeekNamedPipe(pipe, nullptr, 0, nullptr, &available, nullptr)) {
            // Every writer has closed it.
            ::CloseHandle(pipe);
            errorOutput_ = -1;
            return;
        }
        if (available == 0)
            return;
        DWORD got = 0;
        if (!::ReadFile(pipe, buffer, std::min<DWORD>(available, sizeof buffer), &got, nullptr) ||
            got == 0)
            return;
        errorTail_.append(buffer, got);
        // Trimmed only above 8192 bytes, and then to the last 4096, so that not every read moves
        // the text. reap() makes the final cut to 4096.
        if (errorTail_.size() > 2 * kErrorTailSize)
            errorTail_.erase(0, errorTail_.size() - kErrorTailSize);
    }
}

// True when there is no child left to wait for, including when none was started. With block it
// waits without limit, otherwise it only looks.
bool ChildProcess::reap(bool block) {
    if (pid_ <= 0 || finished_)
        return true;
    HANDLE process = handleOf(process_);
    if (::WaitForSingleObject(process, block ? INFINITE : 0) != WAIT_OBJECT_0)
        return false;
    finished_ = true;
    DWORD code = 0;
    // An exit code that cannot be read is recorded as -1.
    exitCode_ = ::GetExitCodeProcess(process, &code) ? static_cast<int>(code) : -1;
    // What it left running in its job goes with it.
    if (!groupEnded_ && job_ != -1)
        ::TerminateJobObject(handleOf(job_), 1);
    // Must come before closeFds(), which closes the pipe: the child's last words may still be in
    // it.
    drainErrorOutput();
    closeFds();
    if (errorTail_.size() > kErrorTailSize)
        errorTail_.erase(0, errorTail_.size() - kErrorTailSize);
    return true;
}

bool ChildProcess::waitFor(std::chrono::milliseconds timeout) {
    using Clock = std::chrono::steady_clock;
    // A steady clock, so that setting the system time does not stretch or cut the wait.
    const auto deadline = Clock::now() + timeout;
    while (true) {
        // Comes before the time check, so even a timeout of 0 drains the pipe and looks at the
        // process once.
        drainErrorOutput();
        if (reap(false))
            return true;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        // Running out of time ends nothing; the child goes on until terminate() or a later wait.
        if (left.count() <= 0)
            return false;
        // The error pipe cannot be waited on together with the process: a
        // short wait keeps it drained.
        ::WaitForSingleObject(handleOf(process_),
                              static_cast<DWORD>(std::min(left, kPollInterval).count()));
    }
}

bool ChildProcess::groupAlive() const {
    if (pid_ <= 0 || groupEnded_ || job_ == -1)
        return false;
    JOBOBJECT_BASIC_ACCOUNTING_INFORMATION accounting{};
    if (!::QueryInformationJobObject(handleOf(job_), JobObjectBasicAccountingInformation,
                                     &accounting, sizeof accounting, nullptr))
        return false;
    // Counts every process in the job, so it tells of the child's descendants as well as of the
    // child.
    return accounting.ActiveProcesses > 0;
}

void ChildProcess::terminate() {
    if (pid_ <= 0 || groupEnded_)
        return;
    // A Windows process has no request to end that a converter would honour:
    // the whole tree is ended at once.
    if (job_ != -1)
        ::TerminateJobObject(handleOf(job_), 1);
    else if (running())
        ::TerminateProcess(handleOf(process_), 1);
    // Ending a process is only requested above and completes later, so this waits for it and
    // records the exit code.
    if (running())
        reap(true);
    groupEnded_ = true;
    if (job_ != -1) {
        ::CloseHandle(handleOf(job_));
        job_ = -1;
    }
}

// Leaves job_ alone, which terminate() closes. reap() calls this as well, so after a finished
// child process_ is -1 while pid_ keeps its value.
void ChildProcess::closeFds() {
    if (process_ != -1) {
        ::CloseHandle(handleOf(process_));
        process_ = -1;
    }
    if (errorOutput_ != -1) {
        ::CloseHandle(handleOf(errorOutput_));
        errorOutput_ = -1;
    }
}

} // namespace corvane
