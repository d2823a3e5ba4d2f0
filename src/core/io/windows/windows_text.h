#pragma once

// UTF-8 paths and texts to and from the wide strings of the Windows API, and
// the system's words for an error. Paths are UTF-8 everywhere in Corvane and
// wide only here, at the call. Not for use outside core/io/windows.

#include <string>

namespace corvane::windows {

std::wstring wide(const std::string& utf8);
std::string utf8(const wchar_t* text, int length = -1);
inline std::string utf8(const std::wstring& text) {
    return utf8(text.c_str(), static_cast<int>(text.size()));
}
// The system's words for a GetLastError() code, without the final period.
std::string errorWords(unsigned long code);
// The errno value nearest to a GetLastError() code (for the interfaces that
// report an errno).
int errnoOf(unsigned long code);

} // namespace corvane::windows
