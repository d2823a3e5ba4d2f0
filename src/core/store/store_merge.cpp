/*
 * Splits a setting of several call signs, and turns the separately loaded store of each station
 * into one list. The merge first walks the stations, pooling their paths, log lines and problems
 * and setting each message list aside. It then sorts small position records by time and copies the
 * entries over in that order, leaving out repeated message ids. The texts stay where they were
 * loaded, so the merged list takes over the station lists at the end. The station text is later
 * built from the origins and repeats recorded here.
 */
#include "core/store/store_merge.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>

#include "core/text/ascii.h"

namespace corvane {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

void append(std::vector<std::string>& to, std::vector<std::string>& from) {
    for (std::string& text : from)
        to.push_back(std::move(text));
}

// Sentences joined by one blank.
void addSentence(std::string& text, const std::string& sentence) {
    if (sentence.empty())
        return;
    if (!text.empty())
        text += ' ';
    text += sentence;
}

} // namespace

// For example, " n0call,,EOC1,N0CALL" gives N0CALL and EOC1: the case is changed before the search
// for repeats, and the empty piece is dropped.
std::vector<std::string> splitCallSigns(std::string_view callSigns) {
    std::vector<std::string> calls;
    for (;;) {
        const std::size_t comma = callSigns.find(',');
        std::string_view call = callSigns.substr(0, comma);
        while (!call.empty() && isBlank(call.front()))
            call.remove_prefix(1);
        while (!call.empty() && isBlank(call.back()))
            call.remove_suffix(1);
        const std::string upper = upperCaseAscii(call);
        if (!upper.empty() && std::find(calls.begin(), calls.end(), upper) == calls.end())
            calls.push_back(upper);
        // Tested only after the piece is handled, since the last call sign has no comma behind it.
        if (comma == std::string_view::npos)
            return calls;
        callSigns.remove_prefix(comma + 1);
    }
}

std::string stationIdText(const std::string& icsStationId, const std::string& callSign,
                          const std::string& fallback) {
    if (!icsStationId.empty())
        return icsStationId;
    const std::vector<std::string> calls = splitCallSigns(callSign);
    // Counts distinct call signs, so "N0CALL,n0call" is one and gives the fallback.
    if (calls.size() <= 1)
        return fallback;
    std::string text;
    for (const std::string& call : calls)
        text += (text.empty() ? "" : ", ") + call;
    return text;
}

StoreLoad mergeStationLoads(std::vector<StationLoad> stations) {
    StoreLoad merged;
    std::vector<std::shared_ptr<const MessageList>> lists;
    std::string unread;
    bool someNotRead = false;
    std::vector<std::string> sources;
    // Points into stations, which must not grow or be reordered while this is in use.
    const StationLoad* firstFailed = nullptr;
    for (StationLoad& station : stations) {
        StoreLoad& load = station.load;
        append(merged.pathsTried, load.pathsTried);
        append(merged.logLines, load.logLines);
        append(merged.storeFiles, load.storeFiles);
        append(merged.storeFolders, load.storeFolders);
        if (!load.loaded()) {
            addSentence(unread, station.callSign + ": " + load.reason);
            someNotRead = true;
            if (firstFailed == nullptr)
                firstFailed = &station;
            // An empty list holds the place of a store that was not read, so that lists[s] and
            // stations[s] stay the same station; the merge below looks up call signs by that
            // number.
            lists.push_back(std::make_shared<const MessageList>());
            continue;
        }
        if (merged.kind == StoreKind::None)
            merged.kind = load.kind;
        merged.logLines.push_back(station.callSign + ": read the " + storeKindName(load.kind) +
                                  " message store " + load.source + ".");
        sources.push_back(load.source);
        if (!load.shortfall.empty())
            addSentence(unread, station.callSign + ": " + load.shortfall);
        lists.push_back(std::make_shared<const MessageList>(std::move(load.list)));
    }
    if (sources.empty()) {
        // With no stations at all, the result is NotFound with an empty reason.
        merged.kind = firstFailed != nullptr ? firstFailed->load.kind : StoreKind::None;
        merged.status = firstFailed != nullptr ? firstFailed->load.status : StoreStatus::NotFound;
        merged.reason = unread;
        return merged;
    }
    merged.status = StoreStatus::Loaded;
    for (const std::string& source : sources)
        merged.source += (merged.source.empty() ? "" : ", ") + source;
    merged.shortfall = unread;
    // unread cannot be empty here, as each failed store added at least its call sign, so the
    // leading blank always separates two sentences.
    if (someNotRead)
        merged.shortfall += " The log holds the messages of the other call signs only.";

    // Time order; ties keep the stations' order and each store's own.
    struct Position {
        DateSerial time;
        uint32_t station;
        uint32_t index;
    };
    std::vector<Position> order;
    for (std::size_t s = 0; s < lists.size(); ++s)
        for (std::size_t i = 0; i < lists[s]->size(); ++i)
            order.push_back(
                {(*lists[s])[i].dateTime, static_cast<uint32_t>(s), static_cast<uint32_t>(i)});
    std::stable_sort(order.begin(), order.end(),
                     [](const Position& a, const Position& b) { return a.time < b.time; });

    MessageList& list = merged.list;
    // The keys are views of the message ids, not copies, so the lists must stay alive while this
    // map is used.
    std::unordered_map<std::string_view, uint32_t> listed; // message id -> position
    list.entries().reserve(order.size());
    for (const Position& at : order) {
        const MessageList& from = *lists[at.station];
        MessageEntry entry = from[at.index];
        const MessageOrigin origin{stations[at.station].callSign, from.origin(entry).folderName};
        // Entries without an id are never compared, so each of them is listed. For the others,
        // emplace fails when an earlier entry has the id, and only the place of the repeat is
        // recorded, not its recipients.
        if (!entry.messageId().empty() && !listed.emplace(entry.messageId(), list.size()).second) {
            list.alsoFoundStorage().push_back(
                {std::string(entry.messageId()), origin, entry.folder});
            continue;
        }
        entry.origin = list.addOrigin(origin);
        entry.loadOrder = static_cast<int32_t>(list.size());
        auto& recipients = list.recipientStorage();
        // Taken before firstRecipient is overwritten, which then points into the merged storage:
        // with 5 recipients already there, this entry's run starts at 5. Its recipientCount stays
        // as it was.
        const auto theirs = from.recipients(entry);
        entry.firstRecipient = static_cast<uint32_t>(recipients.size());
        recipients.insert(recipients.end(), theirs.begin(), theirs.end());
        list.entries().push_back(entry);
    }
    // Brings the repeats of one id together, still in the time order in which they were met.
    std::stable_sort(
        list.alsoFoundStorage().begin(), list.alsoFoundStorage().end(),
        [](const FoundAlso& a, const FoundAlso& b) { return a.messageId < b.messageId; });
    // Done last, because the moves leave lists without the station lists that the loop above
    // reads.
    for (auto& kept : lists)
        list.keepStorage(std::move(kept));
    return merged;
}

std::string stationText(const MessageList& list, const MessageEntry& entry) {
    std::string text = list.origin(entry).callSign;
    if (text.empty())
        return text;
    std::vector<std::string_view> calls{list.origin(entry).callSign};
    // A message may be found again under a call sign already named, as in another folder of the
    // same store; that call sign is not written twice.
    for (const FoundAlso& found : list.alsoFound(entry))
        if (std::find(calls.begin(), calls.end(), found.origin.callSign) == calls.end()) {
            calls.push_back(found.origin.callSign);
            text += ", " + found.origin.callSign;
        }
    return text;
}

} // namespace corvane
