#pragma once

#include <string>

namespace corvane {

// Makes sure a folder exists, creating every missing level. true only when a
// folder (not a file) stands at the path at the end.
bool createFolderPath(const std::string& path);

// Whether createFolderPath could make the path without touching anything:
// it is a folder already, or the nearest level that exists is one. (Rights
// are not judged: only a file or a device where a folder must go.)
bool folderPathCanBeMade(const std::string& path);

// The folder part of a path: everything before its last '/', "/" for a file
// in the root folder, "" when the path has no '/'.
std::string folderOfPath(const std::string& path);

// The path joined with name, with exactly one '/' between them.
std::string joinPath(const std::string& folder, const std::string& name);

} // namespace corvane
