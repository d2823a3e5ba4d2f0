#include "core/journal/journal_list.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace corvane {

namespace {

EntryAnnotation& annotationOf(std::vector<EntryAnnotation>& annotations, std::string_view id) {
    const auto at = std::lower_bound(
        annotations.begin(), annotations.end(), id,
        [](const EntryAnnotation& a, std::string_view wanted) { return a.messageId < wanted; });
    if (at != annotations.end() && at->messageId == id)
        return *at;
    EntryAnnotation added;
    added.messageId = std::string(id);
    return *annotations.insert(at, std::move(added));
}

} // namespace

std::string_view journalStoreKind(StoreKind kind) {
    return kind == StoreKind::Pat ? "pat" : "rms";
}

void addJournalEntries(MessageList& list, Journal& journal, StoreKind kind) {
    if (!journal.readable())
        return;
    std::vector<EntryAnnotation> annotations;
    const std::size_t count = journal.entryCount();
    annotations.reserve(count);
    list.entries().reserve(list.size() + count);
    list.recipientStorage().reserve(list.recipientStorage().size() + count);
    journal.forEachEntry([&](const Journal::EntryView& view) {
        std::string id = journalMessageId(view.id);
        MessageEntry& entry = list.addEntry(id, view.from, view.subject);
        entry.dateTime = view.time;
        entry.folder = FolderFlag::Other;
        entry.flags = kJournalEntry;
        entry.firstRecipient = static_cast<uint32_t>(list.recipientStorage().size());
        if (!view.to.empty()) {
            list.addRecipient(view.to);
            entry.recipientCount = 1;
        }
        annotations.push_back({std::move(id), journalMethodWord(view.method),
                               std::string(view.note), std::string(view.stationNumber)});
    });
    const std::string_view storeKind = journalStoreKind(kind);
    for (MessageNote& note : journal.notes())
        if (note.storeKind == storeKind)
            annotations.push_back({std::move(note.messageId), {}, std::move(note.note), {}});
    // Sorted by id through their positions: the annotations move once.
    std::vector<uint32_t> order(annotations.size());
    for (uint32_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(), [&annotations](uint32_t a, uint32_t b) {
        return annotations[a].messageId < annotations[b].messageId;
    });
    std::vector<EntryAnnotation> sorted;
    sorted.reserve(order.size());
    // One for each id: a journal id cannot be a Winlink one ("Journal-").
    for (const uint32_t i : order)
        if (sorted.empty() || sorted.back().messageId != annotations[i].messageId)
            sorted.push_back(std::move(annotations[i]));
    list.annotationStorage() = std::move(sorted);
}

bool numberStations(MessageList& list, Journal& journal, const MessageFilter& filter,
                    StoreKind kind, std::string_view prefix, std::string& error) {
    std::vector<uint32_t> order;
    for (uint32_t i = 0; i < list.size(); ++i)
        if (passesFilter(list, list[i], filter))
            order.push_back(i);
    std::stable_sort(order.begin(), order.end(), [&list](uint32_t a, uint32_t b) {
        if (list[a].dateTime != list[b].dateTime)
            return list[a].dateTime < list[b].dateTime;
        return list[a].loadOrder < list[b].loadOrder;
    });
    // One item a message: a message found under two call signs is one.
    std::vector<std::string> items;
    std::vector<uint32_t> numbered;
    const std::string_view storeKind = journalStoreKind(kind);
    for (const uint32_t i : order) {
        const MessageEntry& entry = list[i];
        const EntryAnnotation* known = list.annotation(entry);
        if (known != nullptr && !known->method.empty() && !known->stationNumber.empty())
            continue; // given by hand
        if ((entry.flags & kJournalEntry) != 0) {
            const std::string_view id = entry.messageId();
            items.push_back(
                stationNumberItem(std::stoll(std::string(id.substr(id.find('-') + 1)))));
        } else {
            items.push_back(stationNumberItem(storeKind, entry.messageId()));
        }
        numbered.push_back(i);
    }
    auto numbers = journal.stationNumbers(items, true);
    bool ok = true;
    if (!numbers) {
        error = journal.error();
        ok = false;
        numbers = journal.stationNumbers(items, false);
    }
    if (!numbers)
        return false;
    std::vector<EntryAnnotation>& annotations = list.annotationStorage();
    for (std::size_t k = 0; k < numbered.size(); ++k)
        if ((*numbers)[k] > 0)
            annotationOf(annotations, list[numbered[k]].messageId()).stationNumber =
                std::string(prefix) + std::to_string((*numbers)[k]);
    return ok;
}

} // namespace corvane
