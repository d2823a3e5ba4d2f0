#pragma once

#include <cstdint>
#include <string>

#include "core/ics309/ics309_format.h"
#include "core/store/message_entry.h"
#include "core/store/message_filter.h"

namespace corvane {

// The number of pages the document of these messages has; at least 1, as a
// selection without messages is one page of the empty form.
int32_t countIcs309Pages(const MessageList& list, const Ics309Format& format,
                         const MessageFilter& filter);

// The whole ICS-309 document ("\n" line ends, UTF-8 texts) of the entries
// that pass the filter, the format's rows a page. The prepared and generated
// times are read from the clock as each page is made.
std::string buildIcs309Document(const MessageList& list, const Ics309Format& format,
                                const MessageFilter& filter);

} // namespace corvane
