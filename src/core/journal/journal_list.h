#pragma once

#include <string>
#include <string_view>

#include "core/journal/journal.h"
#include "core/store/message_entry.h"
#include "core/store/message_filter.h"
#include "core/store/store_load.h"

namespace corvane {

// "rms" or "pat": the store kind a note on a Winlink message is kept under.
std::string_view journalStoreKind(StoreKind kind);

// Adds the journal's entries (deleted ones left out) to list, flagged
// kJournalEntry in the folder Other, and its notes on the list's messages and
// its entries' methods and notes to the list's annotations. Sort the list
// afterwards.
void addJournalEntries(MessageList& list, Journal& journal, StoreKind kind);

// Gives the entries of list that pass filter their station numbers (prefix
// before each), numbering those without one in time order; an entry with a
// number given by hand keeps that one. false with error when the numbers
// could not be written (the entries then show those they already had).
bool numberStations(MessageList& list, Journal& journal, const MessageFilter& filter,
                    StoreKind kind, std::string_view prefix, std::string& error);

} // namespace corvane
