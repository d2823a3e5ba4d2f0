#pragma once

#include <string>

namespace corvane {

// Where Pat keeps its mailboxes: $XDG_DATA_HOME/pat/mailbox, or
// ~/.local/share/pat/mailbox when XDG_DATA_HOME is unset, empty or relative;
// %LOCALAPPDATA%\pat\mailbox on Windows.
std::string patMailboxRoot();

// The install folder to offer on a first run: the proposed folder, except
// when it is RMS Express's default (or empty), that folder does not exist
// and Pat's mailbox root does; then Pat's mailbox root.
std::string firstRunInstallFolder(const std::string& proposed);

} // namespace corvane
