#include "core/datetime/date_serial.h"

#include <array>
#include <atomic>
#include <cmath>
#include <string>
#include <utility>

#include "core/datetime/calendar.h"
#include "core/datetime/time_mode.h"
#include "core/io/local_zone.h"

namespace corvane {

namespace {

constexpr std::array<int32_t, 12> kDaysBeforeMonth{0,   31,  59,  90,  120, 151,
                                                   181, 212, 243, 273, 304, 334};

// Day numbers of 1 January of the years 0, 100, ..., 2000.
constexpr std::array<int64_t, 21> kCenturyStart{
    0,      36524,  73048,  109572, 146096, 182621, 219145, 255669, 292193, 328718, 365242,
    401766, 438290, 474815, 511339, 547863, 584387, 620912, 657436, 693960, 730484};

constexpr int64_t kDay1900 = 693960;
constexpr int64_t kDay1990 = 726832;
constexpr int64_t kDaysPer400Years = 146097;

// Day number of 1 January 1970, the start of the system clock.
constexpr double kUnixEpochSerial = 719527.0 * 86400.0;

// Instants further out than this (about 200,000 years) take the zone rules
// in force at this bound; the C library cannot convert them anyway. The hour
// numbers of the instants inside fit 32 bits.
constexpr double kMaxClockSeconds = 7e12;

// The notional year 0 counts 365 days.
bool hasLeapDay(int64_t y) {
    return y >= 1 && isLeapYear(y);
}

std::atomic<ClockSource> clockSource{nullptr};

std::chrono::system_clock::time_point now() {
    ClockSource source = clockSource.load(std::memory_order_relaxed);
    return source ? source() : std::chrono::system_clock::now();
}

// Bumped by resetTimeZoneCache so that every thread drops its cached offsets.
std::atomic<uint32_t> zoneGeneration{1};
// Seconds east of UTC in force at the given instant of the system clock.
int32_t offsetAt(int64_t unixSeconds) {
    return localZoneOffsetAt(unixSeconds);
}

// Offsets by UTC hour, direct-mapped: the message list is in time order, so
// neighbouring messages share an hour and the system is asked once per hour.
struct ZoneCache {
    static constexpr std::size_t kSlots = 8192;
    static constexpr int32_t kEmpty = INT32_MIN; // no instant has this hour
    struct Slot {
        int32_t hour;
        int32_t offset;
    };
    // Plain zeros until first use, which fills every slot as empty: the
    // generation starts at 1.
    uint32_t generation;
    std::array<Slot, kSlots> slots;
};

thread_local ZoneCache zoneCache;

int32_t cachedOffsetAt(int64_t unixSeconds) {
    ZoneCache& cache = zoneCache;
    const uint32_t generation = zoneGeneration.load(std::memory_order_acquire);
    if (cache.generation != generation) {
        cache.slots.fill(ZoneCache::Slot{ZoneCache::kEmpty, 0});
        cache.generation = generation;
    }
    const auto hour = static_cast<int32_t>(unixSeconds >= 0 ? unixSeconds / 3600
                                                            : -((-unixSeconds + 3599) / 3600));
    ZoneCache::Slot& slot = cache.slots[static_cast<uint32_t>(hour) % ZoneCache::kSlots];
    if (slot.hour == hour)
        return slot.offset;
    const int64_t hourStart = int64_t{hour} * 3600;
    const int32_t first = offsetAt(hourStart);
    const int32_t last = offsetAt(hourStart + 3599);
    if (first != last)
        return offsetAt(unixSeconds); // the rules change within this hour
    slot.hour = hour;
    slot.offset = first;
    return first;
}

} // namespace

DateSerial serialFromDate(int32_t year, int32_t month, int32_t day) {
    if (year < 1 || month < 1 || month > 12 || day < 1 || day > 31)
        return 0;
    const int64_t y = year;
    int64_t d = 365 * y + (y - 1) / 4 - (y - 1) / 100 + (y - 1) / 400 +
                kDaysBeforeMonth[month - 1] + (day - 1);
    if (month >= 3 && hasLeapDay(y))
        ++d;
    return static_cast<double>(d) * 86400.0;
}

DateSerial serialFromDateTime(int32_t year, int32_t month, int32_t day, int32_t hour,
                              int32_t minute, int32_t second) {
    // The time part is a 32-bit sum; it wraps rather than overflowing.
    const uint32_t sum = static_cast<uint32_t>(hour) * 3600u + static_cast<uint32_t>(minute) * 60u +
                         static_cast<uint32_t>(second);
    return serialFromDate(year, month, day) + static_cast<double>(static_cast<int32_t>(sum));
}

namespace {

// false for the zero date, NaN and values past the last representable year.
bool splitYearDayChecked(DateSerial serial, int32_t& year, int32_t& dayOfYear) {
    year = 0;
    dayOfYear = 0;
    if (!(serial > 0))
        return false;
    const double days = std::trunc((serial + 0.49) * (1.0 / 86400));
    // Beyond the year 2147483647 there is no calendar date to give: such a
    // value (infinity included) splits like the zero date.
    if (!(days < 1e15))
        return false;
    auto n = static_cast<int64_t>(days);
    // Message lists are in time order, so the same day comes many times in a row.
    thread_local int64_t lastDays = -1;
    thread_local int32_t lastYear = 0;
    thread_local int32_t lastDayOfYear = 0;
    if (n == lastDays) {
        year = lastYear;
        dayOfYear = lastDayOfYear;
        return true;
    }
    const int64_t dayNumber = n;
    int64_t y = 0;
    if (n >= kDay1990) {
        y = 1990;
        n -= kDay1990;
    } else if (n >= kDay1900) {
        y = 1900;
        n -= kDay1900;
    } else {
        std::size_t k = 0;
        while (k + 1 <= 18 && kCenturyStart[k + 1] <= n)
            ++k;
        y = 100 * static_cast<int64_t>(k);
        n -= kCenturyStart[k];
    }
    // Any 400 consecutive years hold the same number of days; skipping them
    // whole gives the same result as the year-by-year walk, without its cost.
    if (n >= kDaysPer400Years) {
        y += 400 * (n / kDaysPer400Years);
        n %= kDaysPer400Years;
    }
    for (;;) {
        const int64_t length = hasLeapDay(y) ? 366 : 365;
        if (n < length)
            break;
        n -= length;
        ++y;
    }
    if (y > INT32_MAX)
        return false;
    year = static_cast<int32_t>(y);
    dayOfYear = static_cast<int32_t>(n);
    lastDays = dayNumber;
    lastYear = year;
    lastDayOfYear = dayOfYear;
    return true;
}

} // namespace

void splitYearDay(DateSerial serial, int32_t& year, int32_t& dayOfYear) {
    splitYearDayChecked(serial, year, dayOfYear);
}

void splitDate(DateSerial serial, int32_t& year, int32_t& month, int32_t& day) {
    int32_t dayOfYear = 0;
    if (!splitYearDayChecked(serial, year, dayOfYear)) {
        month = 0;
        day = 0;
        return;
    }
    splitDayOfYear(year, dayOfYear, month, day);
}

void splitDayOfYear(int32_t year, int32_t dayOfYear, int32_t& month, int32_t& day) {
    const bool leap = hasLeapDay(year);
    int32_t r = dayOfYear;
    int32_t m = 0;
    for (; m < 11; ++m) {
        const int32_t length = m == 1 ? (leap ? 29 : 28) : daysInMonth(year, m + 1);
        if (r < length)
            break;
        r -= length;
    }
    month = m + 1;
    day = r + 1;
}

DateSerial serialFromTimePoint(std::chrono::system_clock::time_point tp) {
    const auto since = std::chrono::duration_cast<std::chrono::microseconds>(tp.time_since_epoch());
    return kUnixEpochSerial + static_cast<double>(since.count()) * 1e-6;
}

std::chrono::system_clock::time_point timePointFromSerial(DateSerial utc) {
    double seconds = utc - kUnixEpochSerial;
    if (std::isnan(seconds))
        seconds = 0;
    seconds = std::fmax(-kMaxClockSeconds, std::fmin(kMaxClockSeconds, seconds));
    const auto micros = static_cast<int64_t>(std::llround(seconds * 1e6));
    return std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(
            std::chrono::microseconds(micros)));
}

DateSerial currentUtcSerial() {
    const auto millis = std::chrono::floor<std::chrono::milliseconds>(now().time_since_epoch());
    return kUnixEpochSerial + static_cast<double>(millis.count()) * 0.001;
}

DateSerial currentLocalSerial() {
    const auto millis = std::chrono::floor<std::chrono::milliseconds>(now().time_since_epoch());
    const auto seconds = std::chrono::floor<std::chrono::seconds>(millis);
    const int32_t ms = static_cast<int32_t>((millis - seconds).count());
    return kUnixEpochSerial + static_cast<double>(seconds.count()) + offsetAt(seconds.count()) +
           ms * 0.001;
}

DateSerial currentDisplaySerial(int32_t timeMode) {
    return isLocalTime(timeMode) ? currentLocalSerial() : currentUtcSerial();
}

DateSerial startOfDay(DateSerial serial) {
    if (serial == 0)
        serial = currentLocalSerial();
    int32_t year = 0, month = 0, day = 0;
    splitDate(serial + 0.1, year, month, day);
    return serialFromDateTime(year, month, day, 0, 0, 0);
}

DateSerial utcToLocal(DateSerial utc) {
    if (!(utc > 0))
        return utc; // the zero date (and NaN) stay as they are
    double seconds = std::floor(utc - kUnixEpochSerial);
    seconds = std::fmax(-kMaxClockSeconds, std::fmin(kMaxClockSeconds, seconds));
    return utc + cachedOffsetAt(static_cast<int64_t>(seconds));
}

DateSerial toDisplayTime(DateSerial utc, int32_t timeMode) {
    return isLocalTime(timeMode) ? utcToLocal(utc) : utc;
}

void setClockSourceForTesting(ClockSource source) {
    clockSource.store(source, std::memory_order_relaxed);
}

void resetTimeZoneCache() {
    reloadLocalZone();
    zoneGeneration.fetch_add(1, std::memory_order_acq_rel);
}

std::string localZoneNameAt(DateSerial utc) {
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
        timePointFromSerial(utc).time_since_epoch());
    return localZoneAbbreviationAt(seconds.count());
}

std::string localZoneNames() {
    int32_t year = 0;
    int32_t month = 0;
    int32_t day = 0;
    splitDate(currentUtcSerial(), year, month, day);
    const DateSerial winter = serialFromDateTime(year, 1, 15, 12, 0, 0);
    const DateSerial summer = serialFromDateTime(year, 7, 15, 12, 0, 0);
    std::string standard = localZoneNameAt(winter);
    std::string daylight = localZoneNameAt(summer);
    // South of the equator the summer months are the daylight ones.
    if (offsetAt(static_cast<int64_t>(summer - kUnixEpochSerial)) <
        offsetAt(static_cast<int64_t>(winter - kUnixEpochSerial)))
        std::swap(standard, daylight);
    if (standard == daylight || daylight.empty())
        return standard;
    return standard + "/" + daylight;
}

} // namespace corvane
