#pragma once

#include <string>

#include "core/io/user_folders.h"

namespace corvane {

// The program folder (settings, activity log, report files), with a trailing
// '/': explicitHome when not empty, else $CORVANE_HOME, else the executable's
// folder when it is writable and not a system folder (a portable install),
// else $XDG_DATA_HOME/corvane (default ~/.local/share/corvane; on Windows
// %LOCALAPPDATA%\Corvane).
std::string resolveProgramFolder(const std::string& explicitHome = {});

// resolveProgramFolder for an executable in exeFolder (empty when unknown).
std::string resolveProgramFolderFor(const std::string& explicitHome, const std::string& exeFolder);

} // namespace corvane
