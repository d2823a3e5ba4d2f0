#pragma once

#include <string>

namespace corvane {

// The value of an environment variable as UTF-8, "" when unset.
std::string environmentVariable(const char* name);

// The user's home folder: $HOME, else the account database (POSIX);
// %USERPROFILE% (Windows). "" when none is known. No trailing separator.
std::string homeFolder();

// The folder for a user's application data: $XDG_DATA_HOME when absolute,
// else ~/.local/share (POSIX); %LOCALAPPDATA% (Windows). "" when none is known.
// No trailing separator.
std::string userDataFolder();

// Where macOS programs keep their data (~/Library/Application Support, no
// trailing separator); "" on other systems.
std::string macApplicationSupportFolder();

// The folder for temporary files: $TMPDIR, else /tmp (POSIX); GetTempPath
// (Windows). No trailing separator.
std::string temporaryFolder();

// The root of drive C: as Windows programs see it, with a trailing separator:
// %SystemDrive%\ on Windows; the user's Wine prefix (~/.wine/drive_c/)
// elsewhere, where Windows programs such as RMS Express run under Wine.
std::string windowsDriveC();

// The folder of the running program, with a trailing '/'; "" when unknown.
std::string executableFolder();

// The id of this process.
long currentProcessId();
// Whether a process with this id runs (a process we may not signal counts).
bool processExists(long pid);

} // namespace corvane
