/*
 * Reads the process id out of a temporary file's name from its right end, moves held handles
 * between holds, and splits a target path for createOwnedTemporary.
 */
#include "core/io/atomic_file.h"

#include <utility>

#include "core/io/file_system.h"
#include "core/io/temporary_name.h"

namespace corvane {

using temporary_name::kMark;
using temporary_name::kRandomLength;
using temporary_name::kSuffix;

long ownerOfTemporaryName(std::string_view name) {
    // ".<name>.corvane-<pid>-XXXXXX.tmp"
    if (name.size() < 2 || name.front() != '.' || !name.ends_with(kSuffix))
        return 0;
    name.remove_suffix(kSuffix.size());
    if (name.size() < kRandomLength + 1 || name[name.size() - kRandomLength - 1] != '-')
        return 0;
    for (char c : name.substr(name.size() - kRandomLength))
        if (!temporary_name::isRandomDigit(c))
            return 0;
    name.remove_suffix(kRandomLength + 1);
    // The last mark counts, since the target's own name may contain one too.
    std::size_t mark = name.rfind(kMark);
    if (mark == std::string_view::npos || mark == 0)
        return 0;
    std::string_view digits = name.substr(mark + kMark.size());
    // At most nine digits fit a 32-bit long, and refusing a leading zero leaves 0 to mean no
    // match.
    if (digits.empty() || digits.size() > 9 || digits.front() == '0')
        return 0;
    long pid = 0;
    for (char c : digits) {
        if (c < '0' || c > '9')
            return 0;
        pid = pid * 10 + (c - '0');
    }
    return pid;
}

TemporaryHold& TemporaryHold::operator=(TemporaryHold&& other) noexcept {
    if (this != &other) {
        // This hold's own handles must go before they are overwritten, or they would leak.
        release();
        handle_ = other.handle_;
        folder_ = other.folder_;
        name_ = std::move(other.name_);
        other.handle_ = -1;
        other.folder_ = -1;
    }
    return *this;
}

int createOwnedTemporaryBeside(const std::string& target, std::string& path) {
    // Ends just past the last separator: "out/a.pdf" gives 4, so "out/" and "a.pdf"; a bare name
    // gives an empty folder.
    std::size_t slash = target.size();
    while (slash > 0 && !isPathSeparator(target[slash - 1]))
        --slash;
    return createOwnedTemporary(target.substr(0, slash), std::string_view(target).substr(slash),
                                path);
}

} // namespace corvane
