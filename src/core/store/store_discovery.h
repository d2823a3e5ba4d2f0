#pragma once

#include <string>
#include <vector>

namespace corvane {

// The call signs whose message store lies in installFolder: its sub-folders
// that hold an RMS Express index ("CALL/Data/Registry.txt") or a Pat mailbox
// (at least one of "CALL/in", "out", "sent", "archive"). Names as the folders
// spell them, sorted without regard to letter case, each once; empty when the
// folder cannot be read.
std::vector<std::string> findStoreCallSigns(const std::string& installFolder);

} // namespace corvane
