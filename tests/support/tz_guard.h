#pragma once

#include <cstdlib>
#include <optional>
#include <string>

#include "core/datetime/date_serial.h"
#include "environment.h"

namespace corvane::testing {

// Sets TZ for the lifetime of the guard and restores the previous value. On
// Windows the zone comes from the system, not from TZ: only the zone the test
// runner starts in (America/New_York) is there; see zoneCanChange().
class TzGuard {
  public:
    // Whether a TzGuard changes the zone Corvane sees (not on Windows).
    static constexpr bool zoneCanChange() {
#ifdef _WIN32
        return false;
#else
        return true;
#endif
    }

    // Whether the zone Corvane sees is the one asked for: always where TZ
    // decides, only for the runner's zone on Windows.
    static bool zoneApplies(const char* zone) {
        return zoneCanChange() || std::string(zone) == "America/New_York";
    }

    explicit TzGuard(const char* zone) {
        if (const char* old = std::getenv("TZ"))
            previous_ = old;
        setEnvironment("TZ", zone);
        resetTimeZoneCache();
    }
    ~TzGuard() {
        setEnvironment("TZ", previous_ ? previous_->c_str() : nullptr);
        resetTimeZoneCache();
    }
    TzGuard(const TzGuard&) = delete;
    TzGuard& operator=(const TzGuard&) = delete;

  private:
    std::optional<std::string> previous_;
};

} // namespace corvane::testing
