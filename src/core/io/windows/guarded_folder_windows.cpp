/*
 * Decides whether a file may be created or replaced, by comparing what open handles name with the
 * protected places of the message store. A writer pins the folder with openFolderPinned and passes
 * that handle to protectionOf with the name it wants; isOwnPlace puts the question for a file
 * already open. Both end in protectionOfPath, where an empty answer means allowed. The protected
 * places are fetched and looked up again on each call, so no result is kept between calls.
 */
#include "core/io/windows/guarded_folder_windows.h"

#include <vector>

#include "core/io/protected_places.h"
#include "core/io/windows/windows_text.h"
#include "core/text/ascii.h"

namespace corvane::windows {

namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Two unread identities compare equal, so known must be checked before a match means anything.
struct Identity {
    DWORD volume = 0;
    DWORD high = 0;
    DWORD low = 0;
    bool known = false;
    bool operator==(const Identity&) const = default;
};

Identity identityOf(HANDLE handle) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (handle == INVALID_HANDLE_VALUE || !::GetFileInformationByHandle(handle, &info))
        return {};
    return {info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow, true};
}

HANDLE openForLook(const std::wstring& path, DWORD extraFlags = 0) {
    return ::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                         FILE_FLAG_BACKUP_SEMANTICS | extraFlags, nullptr);
}

// The final path and identity of what path names (links followed).
struct Look {
    std::wstring finalPath;
    Identity identity;
};

// Both fields stay empty when the path cannot be opened. The handle is closed before returning, so
// the result is a snapshot and pins nothing.
Look lookAt(const std::string& path) {
    Look look;
    HANDLE handle = openForLook(wide(path));
    if (handle == INVALID_HANDLE_VALUE)
        return look;
    look.finalPath = finalPathOf(handle);
    look.identity = identityOf(handle);
    ::CloseHandle(handle);
    return look;
}

bool sameText(const std::wstring& a, const std::wstring& b) {
    return ::CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(),
                                  static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

// Whether path is folder or lies below it, letter case ignored.
bool liesIn(const std::wstring& path, const std::wstring& folder) {
    if (folder.empty() || path.size() < folder.size())
        return false;
    if (!sameText(path.substr(0, folder.size()), folder))
        return false;
    // An equal beginning is not enough: C:\store2 begins with C:\store, but the next character is
    // no separator, so it lies outside. A drive root already ends in its backslash, which the last
    // test allows for.
    return path.size() == folder.size() || path[folder.size()] == L'\\' || folder.back() == L'\\';
}

std::string folderPart(const std::string& path) {
    std::size_t slash = path.size();
    while (slash > 0 && path[slash - 1] != '/' && path[slash - 1] != '\\')
        --slash;
    return path.substr(0, slash);
}

std::string protectionOfPath(const std::wstring& path, const Identity& identity,
                             const std::wstring& folderPath, std::string_view name) {
    const ProtectedPlaces places = protectedPlaces();
    for (const std::string& folder : places.folders) {
        const Look look = lookAt(folder);
        if (!look.finalPath.empty() && liesIn(path, look.finalPath))
            return "it lies in the message store folder " + folder +
                   ", whose files must not be replaced";
    }
    for (const std::string& file : places.files) {
        const Look look = lookAt(file);
        // Identity finds a store file under another name, such as a hard link. The name test below
        // also covers a store file that does not exist yet and so has no identity.
        const bool sameIdentity = identity.known && look.identity == identity;
        const std::string fileFolder = folderPart(file);
        const bool sameName =
            !folderPath.empty() &&
            sameText(lookAt(fileFolder.empty() ? "." : fileFolder).finalPath, folderPath) &&
            equalsIgnoringAsciiCase(name, file.substr(fileFolder.size()));
        if (sameIdentity || sameName)
            return "it is a file of the message store (" + file + ") and must not be replaced";
    }
    return {};
}

} // namespace

HANDLE openFolderPinned(const std::string& folder) {
    // No FILE_SHARE_DELETE: while the handle is open the folder stays where it is.
    return ::CreateFileW(wide(folder.empty() ? std::string(".") : folder).c_str(),
                         FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES,
                         FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                         FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

std::wstring finalPathOf(HANDLE handle) {
    std::wstring path(MAX_PATH, L'\0');
    for (int attempt = 0; attempt < 2; ++attempt) {
        const DWORD n =
            ::GetFinalPathNameByHandleW(handle, path.data(), static_cast<DWORD>(path.size()), 0);
        if (n == 0)
            return {};
        // On success n leaves out the terminator and is below the size; when the buffer is too
        // small, n is the size needed, and the second attempt uses it.
        if (n < path.size()) {
            path.resize(n);
            return path;
        }
        path.resize(n + 1);
    }
    return {};
}

std::string protectionOf(HANDLE folder, std::string_view name) {
    const ProtectedPlaces places = protectedPlaces();
    if (places.files.empty() && places.folders.empty())
        return {};
    const std::wstring folderPath = finalPathOf(folder);
    // An unknown path is refused, since neither the folder test nor the name test could be made.
    if (folderPath.empty())
        return "its folder cannot be checked";
    const std::wstring path = folderPath + L"\\" + wide(std::string(name));
    // A name not taken yet yields no handle and an unknown identity; the path and name tests then
    // decide alone.
    HANDLE target = openForLook(path, FILE_FLAG_OPEN_REPARSE_POINT);
    const Identity identity = identityOf(target);
    if (target != INVALID_HANDLE_VALUE)
        ::CloseHandle(target);
    return protectionOfPath(path, identity, folderPath, name);
}

bool isOwnPlace(HANDLE file) {
    const ProtectedPlaces places = protectedPlaces();
    if (places.files.empty() && places.folders.empty())
        return true;
    const std::wstring path = finalPathOf(file);
    // The empty folder path switches off the name test, leaving the folder and identity tests. A
    // file whose path cannot be found counts as not own.
    return !path.empty() && protectionOfPath(path, identityOf(file), {}, {}).empty();
}

} // namespace corvane::windows
