// A process tree for the child-process tests: "sleep" sleeps a minute;
// "tree FILE" starts "sleep" as a plain child of its own (outside anything
// ChildProcess sets up), writes that child's process id to FILE and sleeps.

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace {

long startSleeper(const char* self) {
#ifdef _WIN32
    (void)self;
    wchar_t path[MAX_PATH];
    ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring line = L"\"" + std::wstring(path) + L"\" sleep";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (!::CreateProcessW(path, line.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                          nullptr, &startup, &info))
        return -1;
    ::CloseHandle(info.hThread);
    ::CloseHandle(info.hProcess);
    return static_cast<long>(info.dwProcessId);
#else
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::execl(self, self, "sleep", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    return pid;
#endif
}

} // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "tree" && argc > 2) {
        const long child = startSleeper(argv[0]);
        const std::string temporary = std::string(argv[2]) + ".part";
        if (std::FILE* file = std::fopen(temporary.c_str(), "wb")) {
            std::fprintf(file, "%ld\n", child);
            std::fclose(file);
            std::rename(temporary.c_str(), argv[2]);
        }
    } else if (mode != "sleep") {
        return 2;
    }
    std::this_thread::sleep_for(std::chrono::seconds(60));
    return 0;
}
