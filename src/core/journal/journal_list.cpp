/*
 * Puts the journal's entries and notes into a message list, and gives the listed items their
 * station numbers. Notes and numbers live in the list's annotation storage, which both steps leave
 * sorted by message id because it is searched by halves; kAnnotated marks the entries that have
 * one there. Journal entries can only be numbered once they have been added to the list.
 */
#include "core/journal/journal_list.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <vector>

namespace corvane {

namespace {

bool byId(const EntryAnnotation& a, const EntryAnnotation& b) {
    return a.messageId < b.messageId;
}

// Needs annotations sorted by id. The pointer goes into the vector, so it holds only until that
// grows or is replaced.
EntryAnnotation* findAnnotation(std::vector<EntryAnnotation>& annotations, std::string_view id) {
    const auto at = std::lower_bound(
        annotations.begin(), annotations.end(), id,
        [](const EntryAnnotation& a, std::string_view wanted) { return a.messageId < wanted; });
    return at != annotations.end() && at->messageId == id ? &*at : nullptr;
}

// Sorted by id through their positions (the annotations move once), one for
// each id: the first of those with the same id.
std::vector<EntryAnnotation> sortedById(std::vector<EntryAnnotation>& annotations) {
    std::vector<uint32_t> order(annotations.size());
    for (uint32_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // Stable, so that among equal ids the earliest given comes first and is the one kept below.
    std::stable_sort(order.begin(), order.end(), [&annotations](uint32_t a, uint32_t b) {
        return byId(annotations[a], annotations[b]);
    });
    std::vector<EntryAnnotation> sorted;
    sorted.reserve(order.size());
    // An annotation is moved out only after its id has been compared, and the caller's vector is
    // left with emptied elements.
    for (const uint32_t i : order)
        if (sorted.empty() || sorted.back().messageId != annotations[i].messageId)
            sorted.push_back(std::move(annotations[i]));
    return sorted;
}

} // namespace

std::string_view journalStoreKind(StoreKind kind) {
    return kind == StoreKind::Pat ? "pat" : "rms";
}

// An unreadable journal leaves the list as it was.
void addJournalEntries(MessageList& list, Journal& journal, StoreKind kind) {
    if (!journal.readable())
        return;
    list.setJournalMethodWords(journalMethodWords());
    // Only an entry with a note or a number of its own gets an annotation;
    // its method goes in its flags.
    std::vector<EntryAnnotation> annotations;
    // Only a hint for making room: with 0 the entries are still added, and the storage grows as
    // needed.
    const std::size_t count = journal.packedEntryCount();
    list.entries().reserve(list.size() + count);
    list.recipientStorage().reserve(list.recipientStorage().size() + count);
    journal.forEachEntry([&](const Journal::EntryView& view) {
        char idText[32];
        const std::string_view id = journalMessageId(view.id, idText);
        MessageEntry& entry = list.addEntry(id, view.from, view.subject);
        entry.dateTime = view.time;
        entry.folder = FolderFlag::Other;
        // The mark of a journal entry and its method share one byte, so a method number must still
        // fit in it after the shift.
        entry.flags = static_cast<uint8_t>(kJournalEntry | static_cast<unsigned>(view.method)
                                                               << kJournalMethodShift);
        // Taken before the recipient is added, so it is the index that recipient will get.
        entry.firstRecipient = static_cast<uint32_t>(list.recipientStorage().size());
        if (!view.to.empty()) {
            list.addRecipient(view.to);
            entry.recipientCount = 1;
        }
        if (!view.note.empty() || !view.stationNumber.empty()) {
            // The texts are copied, as the view ends with this call.
            entry.flags |= kAnnotated;
            annotations.push_back(
                {std::string(id), std::string(view.note), std::string(view.stationNumber)});
        }
    });
    const std::size_t journalAnnotations = annotations.size();
    const std::string_view storeKind = journalStoreKind(kind);
    for (MessageNote& note : journal.notes())
        if (note.storeKind == storeKind)
            annotations.push_back({std::move(note.messageId), std::move(note.note), {}});
    const bool notes = annotations.size() > journalAnnotations;
    // A journal id cannot be a Winlink one ("Journal-").
    list.annotationStorage() = sortedById(annotations);
    // Journal entries got their mark while being added, so this pass over the list is for messages
    // alone and is skipped when no note was taken in.
    if (notes)
        for (MessageEntry& entry : list.entries())
            if ((entry.flags & kJournalEntry) == 0 &&
                findAnnotation(list.annotationStorage(), entry.messageId()) != nullptr)
                entry.flags |= kAnnotated;
}

// Numbers the entries that pass the filter, oldest first. When new numbers cannot be written it
// returns false with the reason in error, yet numbers given earlier may still have been put in the
// list.
bool numberStations(MessageList& list, Journal& journal, const MessageFilter& filter,
                    StoreKind kind, std::string_view prefix, std::string& error) {
    std::vector<uint32_t> order;
    for (uint32_t i = 0; i < list.size(); ++i)
        if (passesFilter(list, list[i], filter))
            order.push_back(i);
    // New numbers are handed out in this order; entries of the same time go by loadOrder.
    std::stable_sort(order.begin(), order.end(), [&list](uint32_t a, uint32_t b) {
        if (list[a].dateTime != list[b].dateTime)
            return list[a].dateTime < list[b].dateTime;
        return list[a].loadOrder < list[b].loadOrder;
    });
    // One item a message: a message found under two call signs is one.
    std::vector<std::string> items;
    // Runs beside items: numbered[k] is the list position of the entry that items[k] stands for.
    std::vector<uint32_t> numbered;
    const std::string_view storeKind = journalStoreKind(kind);
    for (const uint32_t i : order) {
        const MessageEntry& entry = list[i];
        const EntryAnnotation* known = list.annotation(entry);
        if ((entry.flags & kJournalEntry) != 0 && known != nullptr && !known->stationNumber.empty())
            continue; // given by hand
        if ((entry.flags & kJournalEntry) != 0) {
            const std::string_view id = entry.messageId();
            // "Journal-42" gives 42. Cutting at the first '-' keeps the sign of a negative id:
            // "Journal--5" gives -5.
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
        // Copied before the second call, which could replace it. That call assigns nothing and
        // only looks up numbers already given.
        error = journal.error();
        ok = false;
        numbers = journal.stationNumbers(items, false);
    }
    if (!numbers)
        return false;
    // The numbers of messages that had no annotation are gathered, then
    // merged in once: the list may number every message of a store.
    std::vector<EntryAnnotation>& annotations = list.annotationStorage();
    std::vector<EntryAnnotation> added;
    for (std::size_t k = 0; k < numbered.size(); ++k) {
        // 0 means the item has no number, as after a failed write; the entry stays as it is.
        if ((*numbers)[k] <= 0)
            continue;
        MessageEntry& entry = list.entries()[numbered[k]];
        std::string number = std::string(prefix) + std::to_string((*numbers)[k]);
        // Only the number is replaced, so a note already there stays. The storage does not grow in
        // this loop, which keeps the search valid; new annotations wait in added.
        if (EntryAnnotation* known = findAnnotation(annotations, entry.messageId()))
            known->stationNumber = std::move(number);
        else
            added.push_back({std::string(entry.messageId()), {}, std::move(number)});
        entry.flags |= kAnnotated;
    }
    if (!added.empty()) {
        // A message listed twice was added twice with the same number, and one of the two is
        // dropped here.
        std::vector<EntryAnnotation> sorted = sortedById(added);
        std::vector<EntryAnnotation> merged;
        merged.reserve(annotations.size() + sorted.size());
        // Both sides are sorted by id and share none, since added holds only ids not found in
        // annotations. The result is therefore again sorted with one annotation an id.
        std::merge(std::make_move_iterator(annotations.begin()),
                   std::make_move_iterator(annotations.end()),
                   std::make_move_iterator(sorted.begin()), std::make_move_iterator(sorted.end()),
                   std::back_inserter(merged), byId);
        annotations = std::move(merged);
    }
    return ok;
}

} // namespace corvane
