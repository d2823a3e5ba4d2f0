#pragma once

#include <cstdint>
#include <string>

#include "settings/program_settings.h"
#include "store/message_entry.h"
#include "store/message_filter.h"

namespace corvane {

// The number of pages the document of these messages has (0 for an empty
// list, 1 when no entry passes the filter).
int32_t countIcs309Pages(const MessageList& list, const ProgramSettings& settings);

// The whole ICS-309 document ("\n" line ends) of the entries that pass the
// filter, effectiveMessagesPerPage rows a page. The prepared and generated times
// are read from the clock as each page is written.
std::string buildIcs309Document(const MessageList& list, const ProgramSettings& settings);

} // namespace corvane
