// Command-line programs on Windows: arguments, standard streams and
// interrupts.

#include <cstdio>

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <shellapi.h>

#include "core/io/console.h"
#include "core/io/windows/windows_text.h"

namespace corvane {

namespace {

// Turns Ctrl+C, Ctrl+Break and closing the console into a flag that the program polls, supplies
// UTF-8 arguments and sets the output streams to binary. The handler is registered while an
// InterruptGuard exists. Windows calls it on a thread of its own, hence the atomic flag, and
// returning TRUE keeps the default handler from ending the process.
BOOL WINAPI onConsoleEvent(DWORD event) {
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
        InterruptGuard::flag().store(true);
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace

std::vector<std::string> commandLineArguments(int argc, char** argv) {
    int count = 0;
    wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    // If Windows splits the line into another number of arguments than the runtime did, argv is
    // used as it came.
    if (wide == nullptr || count != argc) {
        if (wide != nullptr)
            ::LocalFree(wide);
        return std::vector<std::string>(argv, argv + argc);
    }
    std::vector<std::string> arguments;
    for (int i = 0; i < count; ++i)
        arguments.push_back(windows::utf8(wide[i]));
    ::LocalFree(wide);
    return arguments;
}

void prepareStandardStreams() {
    ::_setmode(::_fileno(stdout), _O_BINARY);
    ::_setmode(::_fileno(stderr), _O_BINARY);
}

std::atomic<bool>& InterruptGuard::flag() {
    static std::atomic<bool> interrupted{false};
    return interrupted;
}

InterruptGuard::InterruptGuard() {
    ::SetConsoleCtrlHandler(onConsoleEvent, TRUE);
}

InterruptGuard::~InterruptGuard() {
    ::SetConsoleCtrlHandler(onConsoleEvent, FALSE);
}

} // namespace corvane
