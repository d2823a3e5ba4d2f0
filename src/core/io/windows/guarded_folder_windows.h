#pragma once

// Folders opened once for writing, on Windows: the folder is held open
// without delete sharing, so that it cannot be renamed, removed or swapped for
// a junction while a file is written in it, and every check is made on what
// the handles name. Shared by the Windows writers of core/io; not for use
// outside it.

#include <string>
#include <string_view>

#include <windows.h>

namespace corvane::windows {

// Opens and pins folder ("" is the current folder); INVALID_HANDLE_VALUE with
// GetLastError() set.
HANDLE openFolderPinned(const std::string& folder);

// The path the system gives for an open handle ("\\?\C:\…"); empty when it
// cannot say.
std::wstring finalPathOf(HANDLE handle);

// Why nothing may be created or replaced as name in the pinned folder: a
// protected store file (by identity, read without following a link at the
// name, or by name in the store file's folder) or a folder in a protected
// store folder. Empty when it may be written.
std::string protectionOf(HANDLE folder, std::string_view name);

// Whether an open file is none of the protected places.
bool isOwnPlace(HANDLE file);

} // namespace corvane::windows
