#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/store/store_load.h"

namespace corvane {

// The call signs of a callSign setting that may hold several ("N0CALL,EOC1"):
// upper case, blanks around each dropped, empty ones and repeats left out,
// in the order given.
std::vector<std::string> splitCallSigns(std::string_view callSigns);

// The station id an ICS-309 header shows: icsStationId when set; else, when
// callSign holds several call signs, all of them ("N0CALL, EOC1"); else
// fallback (what the form shows for one call sign).
std::string stationIdText(const std::string& icsStationId, const std::string& callSign,
                          const std::string& fallback);

// The store of one call sign, as loaded for it.
struct StationLoad {
    std::string callSign;
    StoreLoad load;
};

// One load of several stations' stores: the messages of those read, merged
// in time order (ties in the order of the stations, then of each store); a
// message id found under more than one call sign is listed once, where first
// found, its other places in the list's alsoFound. Every entry's origin names
// its call sign. Loaded when at least one store was read; a store that was
// not is said in the shortfall. When none was read, the first station's
// status and every reason.
StoreLoad mergeStationLoads(std::vector<StationLoad> stations);

// The call signs a message was found under, joined by ", " ("N0CALL, EOC1");
// empty when the list holds one store only.
std::string stationText(const MessageList& list, const MessageEntry& entry);

} // namespace corvane
