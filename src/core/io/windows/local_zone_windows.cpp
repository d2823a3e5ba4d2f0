// The local zone on Windows: the system's zone settings through the zone API
// (the C library's TZ parsing knows nothing of them).

#include <mutex>

#include <windows.h>

#include "core/io/local_zone.h"

namespace corvane {

namespace {

std::mutex zoneMutex;
DYNAMIC_TIME_ZONE_INFORMATION zone{};
bool zoneRead = false;
bool zoneKnown = false;

// 100-nanosecond intervals from 1601-01-01 to 1970-01-01.
constexpr std::int64_t kUnixEpochFileTime = 116444736000000000LL;
// The years a SYSTEMTIME can hold.
constexpr std::int64_t kFirstSeconds = -11644473600LL; // 1601-01-01
constexpr std::int64_t kLastSeconds = 971890963199LL;  // 30827-12-31 23:59:59

std::int64_t fileTimeOf(std::int64_t unixSeconds) {
    return unixSeconds * 10000000LL + kUnixEpochFileTime;
}

std::int64_t secondsOf(const SYSTEMTIME& time) {
    FILETIME file{};
    if (!::SystemTimeToFileTime(&time, &file))
        return 0;
    const std::int64_t ticks =
        static_cast<std::int64_t>((std::uint64_t{file.dwHighDateTime} << 32) | file.dwLowDateTime);
    return (ticks - kUnixEpochFileTime) / 10000000LL;
}

void readZone() {
    zoneKnown = ::GetDynamicTimeZoneInformation(&zone) != TIME_ZONE_ID_INVALID;
    zoneRead = true;
}

} // namespace

int32_t localZoneOffsetAt(int64_t unixSeconds) {
    if (unixSeconds < kFirstSeconds)
        unixSeconds = kFirstSeconds;
    if (unixSeconds > kLastSeconds)
        unixSeconds = kLastSeconds;
    std::lock_guard<std::mutex> lock(zoneMutex);
    if (!zoneRead)
        readZone();
    if (!zoneKnown)
        return 0;
    const std::int64_t ticks = fileTimeOf(unixSeconds);
    FILETIME file{static_cast<DWORD>(ticks & 0xFFFFFFFF), static_cast<DWORD>(ticks >> 32)};
    SYSTEMTIME utc{}, local{};
    if (!::FileTimeToSystemTime(&file, &utc))
        return 0;
    // The rules of the instant's own year, not today's. (GetTimeZoneInformationForYear
    // and SystemTimeToTzSpecificLocalTime rather than SystemTimeToTzSpecificLocalTimeEx,
    // which Wine lacks; the year of an instant near New Year is its UTC year,
    // and no zone changes its rules then.)
    TIME_ZONE_INFORMATION rules{};
    if (!::GetTimeZoneInformationForYear(utc.wYear, &zone, &rules) ||
        !::SystemTimeToTzSpecificLocalTime(&rules, &utc, &local))
        return 0;
    return static_cast<int32_t>(secondsOf(local) - secondsOf(utc));
}

std::string localZoneAbbreviationAt(int64_t unixSeconds) {
    const int32_t offset = localZoneOffsetAt(unixSeconds);
    if (offset == 0)
        return "UTC";
    const int32_t minutes = (offset < 0 ? -offset : offset) / 60;
    std::string name = offset < 0 ? "UTC-" : "UTC+";
    name += std::to_string(minutes / 60);
    if (minutes % 60 != 0)
        name += (minutes % 60 < 10 ? ":0" : ":") + std::to_string(minutes % 60);
    return name;
}

void reloadLocalZone() {
    std::lock_guard<std::mutex> lock(zoneMutex);
    readZone();
}

} // namespace corvane
