// Files of a folder on Windows (core/io/folder_files.h): the folder is not
// held open, each file is opened by its whole path.

#include "core/io/folder_files.h"
#include "core/io/folder_path.h"
#include "core/io/system_file.h"

namespace corvane {

FolderFiles::~FolderFiles() = default;

bool FolderFiles::open(const std::string& folder) {
    path_ = folder;
    handle_ = -1;
    return false;
}

namespace system {

OpenedFile openRegularFileIn(const FolderFiles& folder, const char* name) {
    return openRegularFile(joinPath(folder.path(), name));
}

} // namespace system

} // namespace corvane
