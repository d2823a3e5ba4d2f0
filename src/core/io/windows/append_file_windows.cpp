// C runtime descriptors in binary mode: the log's CR LF are written as they
// stand, and nothing is added.

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include "core/io/append_file.h"
#include "core/io/windows/windows_text.h"

namespace corvane {

int openForAppending(const std::string& path, bool truncate) {
    int flags = _O_WRONLY | _O_CREAT | _O_APPEND | _O_BINARY | _O_NOINHERIT;
    if (truncate)
        flags |= _O_TRUNC;
    return ::_wopen(windows::wide(path).c_str(), flags, _S_IREAD | _S_IWRITE);
}

bool appendAll(int descriptor, std::string_view bytes) {
    while (!bytes.empty()) {
        const unsigned chunk =
            bytes.size() > 0x40000000u ? 0x40000000u : static_cast<unsigned>(bytes.size());
        const int n = ::_write(descriptor, bytes.data(), chunk);
        if (n <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

void closeAppendFile(int descriptor) {
    if (descriptor >= 0)
        ::_close(descriptor);
}

} // namespace corvane
