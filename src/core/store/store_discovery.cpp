#include "core/store/store_discovery.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "core/store/pat_mailbox.h"

namespace corvane {

namespace {

namespace fs = std::filesystem;

std::string upper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 32);
    return text;
}

bool holdsStore(const fs::path& folder) {
    std::error_code error;
    if (fs::is_regular_file(folder / "Data" / "Registry.txt", error))
        return true;
    for (const char* mailbox : kPatFolderNames)
        if (fs::is_directory(folder / mailbox, error))
            return true;
    return false;
}

} // namespace

std::vector<std::string> findStoreCallSigns(const std::string& installFolder) {
    std::vector<std::string> callSigns;
    if (installFolder.empty())
        return callSigns;
    std::error_code error;
    fs::directory_iterator it(fs::path(installFolder), error);
    if (error)
        return callSigns;
    for (; it != fs::directory_iterator(); it.increment(error)) {
        if (error)
            break;
        std::error_code typeError;
        if (!it->is_directory(typeError))
            continue;
        const std::string name = it->path().filename().string();
        // RMS Express keeps its own files in "Data"; it is no station.
        if (name.empty() || name.front() == '.' || name == "Data")
            continue;
        if (holdsStore(it->path()))
            callSigns.push_back(name);
    }
    std::sort(callSigns.begin(), callSigns.end(), [](const std::string& a, const std::string& b) {
        const std::string ua = upper(a), ub = upper(b);
        return ua != ub ? ua < ub : a < b;
    });
    callSigns.erase(std::unique(callSigns.begin(), callSigns.end(),
                                [](const std::string& a, const std::string& b) {
                                    return upper(a) == upper(b);
                                }),
                    callSigns.end());
    return callSigns;
}

} // namespace corvane
