#pragma once

// Folders opened once for writing, on POSIX systems: what is checked and what
// is written are the same folder, however its path changes meanwhile. Shared
// by the POSIX writers of core/io; not for use outside it.

#include <string>
#include <string_view>

namespace corvane::posix {

// Opens folder ("" is the current folder) for *at() calls: its links are
// followed once to its real path, which is then opened with no link allowed
// on the way (openat2 with RESOLVE_NO_SYMLINKS, or O_NOFOLLOW on each
// component), so that a folder swapped for a link meanwhile is refused, not
// followed. A descriptor (close-on-exec), or -1 with errno set.
int openFolderOnce(const std::string& folder);

// Why nothing may be created, emptied or replaced as name in the opened folder
// dirFd: it is a protected store file (by identity, or by name in the store
// file's folder) or the folder lies in a protected store folder. Empty when
// it may be written.
std::string protectionOf(int dirFd, std::string_view name);

// A path by which another process (a converter) reaches name in dirFd itself,
// not whatever its folder's path names later: /proc/PID/fd/N/name where the
// system has it, else fallbackFolder + name.
std::string pathThroughFolder(int dirFd, std::string_view name, const std::string& fallbackFolder);

// The folder part of path with its trailing '/' ("" for a bare name), and the
// name after it.
std::string folderPartOf(const std::string& path);
std::string namePartOf(const std::string& path);

} // namespace corvane::posix
