#pragma once

// The plain, byte-by-byte reading of the RMS Express store files that the
// tests and the store fuzzer hold the fast parser to.

#include <cstddef>

namespace corvane::testing {

// One line of the store files: ends at CR, LF bytes dropped, at most
// outSize - 1 bytes kept (the rest up to the CR skipped), NUL-terminated.
// Returns the position after the CR, or of the terminating NUL; nullptr with an
// empty output when pos is null or at the NUL.
inline const char* readLine(const char* pos, char* out, std::size_t outSize) {
    if (out != nullptr && outSize > 0)
        out[0] = '\0';
    if (pos == nullptr || *pos == '\0')
        return nullptr;
    std::size_t n = 0;
    for (; *pos != '\0' && *pos != '\r'; ++pos)
        if (*pos != '\n' && n + 1 < outSize)
            out[n++] = *pos;
    if (outSize > 0)
        out[n] = '\0';
    if (*pos == '\r')
        ++pos;
    return pos;
}

// One field: bytes up to a byte 1, CR, LF or NUL, at most outSize - 1 kept;
// steps over one byte 1 and any run of CR and LF after it.
inline const char* readField(const char* pos, char* out, std::size_t outSize) {
    constexpr char kSeparator = 1;
    if (out != nullptr && outSize > 0)
        out[0] = '\0';
    if (pos == nullptr)
        return nullptr;
    std::size_t n = 0;
    for (; *pos != '\0' && *pos != kSeparator && *pos != '\r' && *pos != '\n'; ++pos)
        if (n + 1 < outSize)
            out[n++] = *pos;
    if (outSize > 0)
        out[n] = '\0';
    if (*pos == kSeparator)
        ++pos;
    while (*pos == '\r' || *pos == '\n')
        ++pos;
    return pos;
}

} // namespace corvane::testing
