#pragma once

#include <string>

namespace corvane {

// Makes sure a folder exists, creating every missing level. true only when a
// folder (not a file) stands at the path at the end.
bool createFolderPath(const std::string& path);

// The folder part of a path: everything before its last '/', "/" for a file
// in the root folder, "" when the path has no '/'.
std::string folderOfPath(const std::string& path);

// The path joined with name, with exactly one '/' between them.
std::string joinPath(const std::string& folder, const std::string& name);

} // namespace corvane
