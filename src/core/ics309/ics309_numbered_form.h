#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/datetime/date_serial.h"
#include "core/ics309/ics309_format.h"
#include "core/ics309/ics309_texts.h"
#include "core/store/message_filter.h"

namespace corvane {

// The numbered ICS 309 (boxes 1 to 8) as both makers draw it: its fixed texts,
// its widths, and the header boxes filled from the format and the report's
// selection. The rows, the pagination and the prepared times are those of the
// classic form (Ics309Pages); only the drawing differs.

// The numbered form's widths in pixels, from pageWidth (W) and columnWidth (C)
// as the classic form's: the LOG table's six columns (time, FROM call sign,
// FROM message number, TO call sign, TO message number, message) and the
// header bands' cells.
struct Ics309NumberedWidths {
    std::array<int32_t, 6> columns{}; // C, C, C, C, (2·C)/3, W − 4·C − (2·C)/3
    int32_t page = 0;                 // W
    int32_t third = 0;                // W/3: title, box 1, box 2
    int32_t half = 0;                 // W/2: boxes 3, 4 and 6
    int32_t quarter = 0;              // W/4: boxes 7 and 8

    Ics309NumberedWidths(int32_t pageWidth, int32_t columnWidth);
};

// The filled header boxes, UTF-8 and unescaped.
struct Ics309NumberedHeader {
    std::string incident;      // box 1: task name, " #" and the task number when set
    std::string periodFrom;    // box 2: "From: " and the start
    std::string periodTo;      // box 2: "To: " and the end, then the period text in brackets
    std::string netName;       // box 3
    std::string radioOperator; // box 4: operator name, call sign (or station id)
    std::string preparedBy;    // box 6: icsPreparedBy, or operator name and call sign
    // The Time column's heading: in local time it names the zone on a
    // second line ("UTC-05:00") when every message has the same offset;
    // otherwise each time names its own (zonePerRow).
    std::string timeHeading;
    bool zonePerRow = false;
};

// The earliest and latest message times (UTC) of the report's selection;
// empty when it has no message.
struct Ics309TimeSpan {
    std::optional<DateSerial> earliest;
    std::optional<DateSerial> latest;
    // The local zone's offset from UTC in minutes at the first message, and
    // whether another message has another (a summer-time change).
    std::optional<int32_t> localOffset;
    bool offsetChanges = false;
};

// A local time's offset from UTC in minutes, at the instant utc.
int32_t localOffsetMinutes(DateSerial utc);

// "UTC-05:00", "UTC+01:00".
std::string zoneText(int32_t offsetMinutes);

// Box 2's limits in force: the filter's start and end where set, otherwise
// the earliest or latest message time, in the report's time mode ("Z" after
// a UTC time). The header texts are decoded as the classic form's.
Ics309NumberedHeader makeNumberedHeader(const Ics309Format& format, const MessageFilter& filter,
                                        const Ics309TimeSpan& span);

} // namespace corvane
