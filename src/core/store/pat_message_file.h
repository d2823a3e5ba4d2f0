#pragma once

#include <string>
#include <string_view>

namespace corvane {

// The file of a Pat message in a mailbox: the first regular file named
// "<messageId>.b2f" (the extension in any letter case) in one of Pat's four
// folders, as a full path; empty when there is none.
std::string findPatMessageFile(const std::string& mailbox, std::string_view messageId);

} // namespace corvane
