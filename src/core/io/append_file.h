#pragma once

#include <string>
#include <string_view>

namespace corvane {

// A file that lines are added to (the activity log): opened for appending,
// created when missing (mode 0666 less the umask), emptied first when
// truncate is set. The descriptor is an int on every system; -1 when the file
// cannot be opened.
int openForAppending(const std::string& path, bool truncate);
// Writes all of bytes, retrying after a short write or a signal; false on an error.
bool appendAll(int descriptor, std::string_view bytes);
void closeAppendFile(int descriptor);

} // namespace corvane
