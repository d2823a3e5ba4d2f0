// The local zone on POSIX systems: the C library's rules, as TZ names them.

#include <ctime>
#include <mutex>

#include "core/io/local_zone.h"

namespace corvane {

namespace {

// Shared by all functions here, because localtime_r need not read TZ itself.
std::once_flag zoneInitialised;

} // namespace

int32_t localZoneOffsetAt(int64_t unixSeconds) {
    std::call_once(zoneInitialised, [] { ::tzset(); });
    std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm fields{};
    if (::localtime_r(&t, &fields) == nullptr)
        return 0;
    // Seconds east of UTC, daylight saving included: 3600 for one hour ahead, negative to the
    // west. A time that cannot be converted gives 0, the same as UTC.
    return static_cast<int32_t>(fields.tm_gmtoff);
}

std::string localZoneAbbreviationAt(int64_t unixSeconds) {
    std::call_once(zoneInitialised, [] { ::tzset(); });
    std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm fields{};
    if (::localtime_r(&t, &fields) == nullptr || fields.tm_zone == nullptr)
        return {};
    return fields.tm_zone;
}

void reloadLocalZone() {
    // Uses up the first-time setup before the reload.
    std::call_once(zoneInitialised, [] { ::tzset(); });
    ::tzset();
}

} // namespace corvane
