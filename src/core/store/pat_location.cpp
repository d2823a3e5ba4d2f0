#include "core/store/pat_location.h"

#include <sys/stat.h>

#include <cstdlib>

#include "core/settings/program_settings.h"

namespace corvane {
namespace {

bool isDirectory(const std::string& path) {
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace

std::string patMailboxRoot() {
    // A relative XDG_DATA_HOME is invalid and ignored, as the base-directory
    // rules say.
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && data[0] == '/')
        return std::string(data) + "/pat/mailbox";
    std::string home;
    if (const char* env = std::getenv("HOME"); env && *env)
        home = env;
    if (home.empty())
        return {};
    return home + "/.local/share/pat/mailbox";
}

std::string firstRunInstallFolder(const std::string& proposed) {
    if (!proposed.empty() && proposed != defaultInstallFolder())
        return proposed;
    if (isDirectory(proposed))
        return proposed;
    std::string pat = patMailboxRoot();
    if (pat.size() < kPathCapacity && isDirectory(pat))
        return pat;
    return proposed;
}

} // namespace corvane
