#pragma once

#include <string>
#include <vector>

namespace corvane {

// Where Pat keeps its mailboxes: $XDG_DATA_HOME/pat/mailbox, or
// ~/.local/share/pat/mailbox when XDG_DATA_HOME is unset, empty or relative;
// %LOCALAPPDATA%\pat\mailbox on Windows.
std::string patMailboxRoot();

// Every folder Pat may keep its mailboxes in on this system, most likely
// first: patMailboxRoot(), and on macOS also ~/Library/Application
// Support/pat/mailbox (where Pat keeps it when XDG_DATA_HOME is unset).
std::vector<std::string> patMailboxRoots();

// The install folder to offer on a first run: the proposed folder, except
// when it is RMS Express's default (or empty), that folder does not exist
// and one of Pat's mailbox roots does; then that root.
std::string firstRunInstallFolder(const std::string& proposed);

} // namespace corvane
