#pragma once

#include <cstdlib>
#include <optional>
#include <string>

#include "core/datetime/date_serial.h"

namespace corvane::testing {

// Sets TZ for the lifetime of the guard and restores the previous value.
class TzGuard {
  public:
    explicit TzGuard(const char* zone) {
        if (const char* old = std::getenv("TZ"))
            previous_ = old;
        ::setenv("TZ", zone, 1);
        resetTimeZoneCache();
    }
    ~TzGuard() {
        if (previous_)
            ::setenv("TZ", previous_->c_str(), 1);
        else
            ::unsetenv("TZ");
        resetTimeZoneCache();
    }
    TzGuard(const TzGuard&) = delete;
    TzGuard& operator=(const TzGuard&) = delete;

  private:
    std::optional<std::string> previous_;
};

} // namespace corvane::testing
