#pragma once

#include <cstdlib>
#include <string>

namespace corvane::testing {

// Sets (or, with nullptr, removes) an environment variable of this process.
inline void setEnvironment(const char* name, const char* value) {
#ifdef _WIN32
    ::_putenv_s(name, value != nullptr ? value : "");
#else
    if (value != nullptr)
        ::setenv(name, value, 1);
    else
        ::unsetenv(name);
#endif
}

} // namespace corvane::testing
