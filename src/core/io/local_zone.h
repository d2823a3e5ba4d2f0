#pragma once

#include <cstdint>
#include <string>

namespace corvane {

// Seconds east of UTC of the local zone at an instant (seconds since
// 1970-01-01 UTC), daylight saving included: the C library's zone rules on
// POSIX (TZ), the system's zone settings on Windows.
int32_t localZoneOffsetAt(int64_t unixSeconds);

// The local zone's short name at an instant, for a reader of times: the C
// library's abbreviation on POSIX ("EST", "CEST"); on Windows, which has no
// short names, the offset ("UTC-5", "UTC+5:30", "UTC").
std::string localZoneAbbreviationAt(int64_t unixSeconds);

// Reads the zone rules again (after TZ or the system zone changed).
void reloadLocalZone();

} // namespace corvane
