#include "core/settings/program_folder.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "env_guard.h"
#include "temp_folder.h"

namespace corvane {
namespace {

using testing::EnvGuard;
using testing::TempFolder;

// Where the settings go when there is no explicit home, no $CORVANE_HOME and
// the executable's folder is not a portable install.
struct FallbackCase {
    const char* name;
    const char* exeFolder;   // "TEMP/" is replaced by the test's folder
    const char* xdgDataHome; // nullptr: unset; "TEMP/" as above
    const char* expected;    // relative to the test's folder
};

class ProgramFolderFallback : public ::testing::TestWithParam<FallbackCase> {};

std::string inTemp(const TempFolder& temp, const char* text) {
    std::string s = text;
    if (s.rfind("TEMP/", 0) == 0)
        s = temp.folder() + s.substr(5);
    return s;
}

TEST_P(ProgramFolderFallback, UsesTheUserDataFolder) {
    const FallbackCase& c = GetParam();
    TempFolder temp;
    EnvGuard corvaneHome("CORVANE_HOME", nullptr);
    EnvGuard home("HOME", (temp.folder() + "home").c_str());
    const std::string xdg = c.xdgDataHome ? inTemp(temp, c.xdgDataHome) : std::string();
    EnvGuard xdgDataHome("XDG_DATA_HOME", c.xdgDataHome ? xdg.c_str() : nullptr);

    const std::string folder = resolveProgramFolderFor({}, inTemp(temp, c.exeFolder));
    EXPECT_EQ(folder, temp.folder() + c.expected);
    EXPECT_TRUE(std::filesystem::is_directory(folder)) << folder;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProgramFolderFallback,
    ::testing::Values(
        FallbackCase{"xdg", "", "TEMP/xdg", "xdg/corvane/"},
        FallbackCase{"xdgWithSlash", "", "TEMP/xdg/", "xdg/corvane/"},
        // A relative XDG_DATA_HOME is invalid: the default under $HOME applies.
        FallbackCase{"xdgRelative", "", "relative/data", "home/.local/share/corvane/"},
        FallbackCase{"xdgEmpty", "", "", "home/.local/share/corvane/"},
        FallbackCase{"xdgUnset", "", nullptr, "home/.local/share/corvane/"},
        // Installed in a system folder: never the settings' place, even for root.
        FallbackCase{"systemFolder", "/usr/bin/", "TEMP/xdg", "xdg/corvane/"},
        FallbackCase{"systemFolderUnset", "/usr/local/bin/", nullptr, "home/.local/share/corvane/"},
        // An executable folder that cannot be written (here: does not exist).
        FallbackCase{"notWritable", "TEMP/missing/bin/", "TEMP/xdg", "xdg/corvane/"}),
    [](const ::testing::TestParamInfo<FallbackCase>& info) { return info.param.name; });

TEST(ProgramFolder, PortableInstallAndCorvaneHomeComeFirst) {
    TempFolder temp;
    std::filesystem::create_directories(temp.folder() + "portable");
    EnvGuard xdgDataHome("XDG_DATA_HOME", (temp.folder() + "xdg").c_str());
    {
        EnvGuard corvaneHome("CORVANE_HOME", nullptr);
        EXPECT_EQ(resolveProgramFolderFor({}, temp.folder() + "portable/"),
                  temp.folder() + "portable/");
    }
    EnvGuard corvaneHome("CORVANE_HOME", (temp.folder() + "env").c_str());
    EXPECT_EQ(resolveProgramFolderFor({}, "/usr/bin/"), temp.folder() + "env/");
    EXPECT_EQ(resolveProgramFolderFor(temp.folder() + "explicit", "/usr/bin/"),
              temp.folder() + "explicit/");
    EXPECT_FALSE(std::filesystem::exists(temp.folder() + "xdg"));
}

} // namespace
} // namespace corvane
