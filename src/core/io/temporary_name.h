#pragma once

// How createOwnedTemporary names its files: ".<name>.corvane-<pid>-XXXXXX.tmp".
// Shared by the system implementations; not for use outside core/io.

#include <cstddef>
#include <string>
#include <string_view>

namespace corvane::temporary_name {

inline constexpr std::string_view kMark = ".corvane-";
inline constexpr std::string_view kSuffix = ".tmp";
inline constexpr std::size_t kRandomLength = 6; // the XXXXXX of mkstemps
// Room for the mark, the pid, the random part and the suffix within NAME_MAX.
inline constexpr std::size_t kMaxNameInTemp = 200;

// The name with XXXXXX where the random part goes, in folder ("" or ending
// in a separator).
inline std::string pattern(const std::string& prefix, std::string_view name, long pid) {
    return prefix + "." + std::string(name.substr(0, kMaxNameInTemp)) + std::string(kMark) +
           std::to_string(pid) + "-" + std::string(kRandomLength, 'X') + std::string(kSuffix);
}

} // namespace corvane::temporary_name
