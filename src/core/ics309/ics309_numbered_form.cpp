#include "core/ics309/ics309_numbered_form.h"

#include <cmath>
#include <cstdio>
#include <utility>

#include "core/datetime/date_format.h"
#include "core/datetime/time_mode.h"
#include "core/text/store_text.h"

namespace corvane {

namespace {

// As the classic widths: 32-bit integer arithmetic that truncates, products
// wrapping as they would in 32 bits.
int32_t wrap32(int64_t value) {
    return static_cast<int32_t>(static_cast<uint32_t>(value));
}

// "a, b", or whichever of the two is not empty.
std::string nameAndCall(const std::string& name, const std::string& call) {
    if (name.empty() || call.empty())
        return name + call;
    return name + ", " + call;
}

std::string withoutLeadingBlanks(std::string text) {
    text.erase(0, text.find_first_not_of(' '));
    return text;
}

// A limit is a wall-clock value in the zone the report shows; a message time
// is UTC and shown as the rows show it.
std::string limitText(DateSerial limit, int32_t timeMode) {
    std::string text = formatDateSerial("%G", limit);
    if (!isLocalTime(timeMode))
        text += 'Z';
    return withoutLeadingBlanks(std::move(text));
}

std::string boundText(bool noLimit, DateSerial limit, const std::optional<DateSerial>& message,
                      int32_t timeMode) {
    if (!noLimit)
        return limitText(limit, timeMode);
    if (message)
        return withoutLeadingBlanks(formatEntryTime(*message, timeMode));
    return {};
}

} // namespace

Ics309NumberedWidths::Ics309NumberedWidths(int32_t pageWidth, int32_t columnWidth) {
    const int64_t w = pageWidth;
    const int64_t c = columnWidth;
    const int32_t toMsg = wrap32(2 * c) / 3;
    columns = {columnWidth, columnWidth, columnWidth,
               columnWidth, toMsg,       wrap32(w - wrap32(4 * c) - toMsg)};
    page = pageWidth;
    third = wrap32(w) / 3;
    half = wrap32(w) / 2;
    quarter = wrap32(w) / 4;
}

Ics309NumberedHeader makeNumberedHeader(const Ics309Format& format, const MessageFilter& filter,
                                        const Ics309TimeSpan& span) {
    const Ics309HeaderTexts& texts = format.texts;
    Ics309NumberedHeader h;
    h.incident = decodeStoreText(texts.taskName);
    if (!texts.taskNumber.empty()) {
        if (!h.incident.empty())
            h.incident += ' ';
        h.incident += '#';
        h.incident += decodeStoreText(texts.taskNumber);
    }

    h.periodFrom = numbered::kFromLabel;
    h.periodFrom +=
        boundText(filter.noStartLimit, filter.startLimit, span.earliest, filter.timeMode);
    h.periodTo = numbered::kToLabel;
    h.periodTo += boundText(filter.noEndLimit, filter.endLimit, span.latest, filter.timeMode);
    if (!texts.operationalPeriod.empty())
        h.periodTo += " (" + decodeStoreText(texts.operationalPeriod) + ")";

    h.netName = decodeStoreText(texts.netName);
    const std::string operatorName = decodeStoreText(texts.operatorName);
    const std::string callSign = decodeStoreText(texts.callSign);
    // Box 4 is the radio operator: the call sign, or the station's id where
    // no call sign is set.
    const std::string call = callSign.empty() ? decodeStoreText(texts.icsStationId) : callSign;
    h.radioOperator = nameAndCall(operatorName, call);
    h.preparedBy = texts.preparedBy.empty() ? nameAndCall(operatorName, callSign)
                                            : decodeStoreText(texts.preparedBy);
    h.timeHeading = numbered::kTimeHead;
    if (isLocalTime(format.timeMode) && span.localOffset) {
        h.zonePerRow = span.offsetChanges;
        if (!h.zonePerRow) // on a line of its own (U+2028), so that the zone stays whole
            h.timeHeading += "\u2028" + zoneText(*span.localOffset);
    }
    return h;
}

int32_t localOffsetMinutes(DateSerial utc) {
    return static_cast<int32_t>(std::lround((utcToLocal(utc) - utc) / 60.0));
}

std::string zoneText(int32_t offsetMinutes) {
    const int32_t magnitude = offsetMinutes < 0 ? -offsetMinutes : offsetMinutes;
    char text[16];
    std::snprintf(text, sizeof text, "UTC%c%02d:%02d", offsetMinutes < 0 ? '-' : '+',
                  magnitude / 60 % 100, magnitude % 60);
    return text;
}

} // namespace corvane
