#pragma once

#include <cstdlib>
#include <optional>
#include <string>

#include "environment.h"

namespace corvane::testing {

// Sets or clears an environment variable for the lifetime of the guard.
class EnvGuard {
  public:
    EnvGuard(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name))
            old_ = old;
        setEnvironment(name, value);
    }
    ~EnvGuard() { setEnvironment(name_, old_ ? old_->c_str() : nullptr); }

  private:
    const char* name_;
    std::optional<std::string> old_;
};

} // namespace corvane::testing
