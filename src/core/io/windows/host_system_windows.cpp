// Wine's ntdll exports wine_get_version, which Windows' own does not.

#include <windows.h>

#include "core/io/host_system.h"

namespace corvane {

bool runningUnderWine() {
    const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

} // namespace corvane
