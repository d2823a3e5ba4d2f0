#include "core/io/font_locator.h"

#include "core/io/file_system.h"
#include "core/io/user_folders.h"

namespace corvane {

std::string ownFontsFolder() {
    const std::string program = executableFolder();
    if (program.empty())
        return {};
    // Beside the program (the Windows installer and zip, a build folder),
    // or in the shared data of a Unix-like installation (bin/../share).
    for (const char* place : {"fonts/", "../share/corvane/fonts/"})
        if (isFolder(program + place))
            return program + place;
    return {};
}

} // namespace corvane
