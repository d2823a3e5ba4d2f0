#pragma once

// How createOwnedTemporary names its files: ".<name>.corvane-<pid>-XXXXXX.tmp".
// Shared by the system implementations; not for use outside core/io.

#include <cstddef>
#include <string>
#include <string_view>

namespace corvane::temporary_name {

inline constexpr std::string_view kMark = ".corvane-";
inline constexpr std::string_view kSuffix = ".tmp";
// The random part: six upper-case hexadecimal digits. A name of any other
// form (".notes.corvane-123-backup.tmp") is not ours and is never removed.
inline constexpr std::size_t kRandomLength = 6;
inline constexpr char kRandomDigits[] = "0123456789ABCDEF";

constexpr bool isRandomDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}
// Room for the mark, the pid, the random part and the suffix within NAME_MAX.
inline constexpr std::size_t kMaxNameInTemp = 200;

// The name up to the random part, in folder (prefix: "" or ending in a
// separator).
inline std::string start(const std::string& prefix, std::string_view name, long pid) {
    return prefix + "." + std::string(name.substr(0, kMaxNameInTemp)) + std::string(kMark) +
           std::to_string(pid) + "-";
}

// The whole name: start() + six random digits from bytes + the suffix.
inline std::string withRandomPart(const std::string& start,
                                  const unsigned char (&bytes)[kRandomLength]) {
    std::string path = start;
    for (unsigned char b : bytes)
        path += kRandomDigits[b & 0xF];
    return path + std::string(kSuffix);
}

} // namespace corvane::temporary_name
