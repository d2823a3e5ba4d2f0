/*
 * Checks createFolderPath, which makes the missing levels of a path and also succeeds when the
 * folder is already there, and the string helpers that split and join paths. The last two tests
 * follow the order in which resolveProgramFolder chooses: the explicit argument, then
 * CORVANE_HOME, then the folder of the executable. Working folder and environment belong to the
 * whole process, so the tests that change them must not let the change leak into others.
 */
#include "core/io/folder_path.h"

#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>
#include <unistd.h>

#include "core/settings/program_folder.h"
#include "env_guard.h"
#include "temp_folder.h"

namespace corvane {
namespace {

using testing::EnvGuard;
using testing::TempFolder;
using testing::writeFile;

TEST(CreateFolderPath, Levels) {
    TempFolder temp;
    const std::string root = temp.folder();
    writeFile(root + "file", "x");
    ASSERT_TRUE(std::filesystem::create_directory(root + "A"));
    // The rows run in order and share one folder: the second finds the A/B that the first has
    // made. In the last row each name has 200 characters, below the usual limit of 255 for one
    // name, while the whole path exceeds 400.
    struct {
        std::string path;
        bool result;
    } cases[] = {
        {root + "A/B/", true},      // one missing level below an existing one
        {root + "A/B", true},       // again: already there
        {root + "x//y///z", true},  // doubled separators
        {root + "file", false},     // a plain file is no folder
        {root + "file/sub", false}, // nor can one hold a folder
        {"", false},
        {"/", true},
        {root + std::string(200, 'd') + "/" + std::string(200, 'e'), true}, // past 299 characters
    };
    for (const auto& c : cases) {
        EXPECT_EQ(createFolderPath(c.path), c.result) << c.path;
        if (c.result) {
            EXPECT_TRUE(std::filesystem::is_directory(c.path)) << c.path;
        }
    }
}

TEST(CreateFolderPath, RelativePathsStartAtTheWorkingFolder) {
    TempFolder temp;
    const auto old = std::filesystem::current_path();
    std::filesystem::current_path(temp.folder());
    const bool made = createFolderPath("Sub/Deeper");
    // Restored before the expectations, so the rest of the program does not go on in the temporary
    // folder.
    std::filesystem::current_path(old);
    EXPECT_TRUE(made);
    EXPECT_TRUE(std::filesystem::is_directory(temp.folder() + "Sub/Deeper"));
}

TEST(PathHelpers, FolderOfPathAndJoinPath) {
    EXPECT_EQ(folderOfPath("/a/b/c.pdf"), "/a/b");
    // The root keeps its slash, since "" means that the path has no folder part.
    EXPECT_EQ(folderOfPath("/c.pdf"), "/");
    EXPECT_EQ(folderOfPath("c.pdf"), "");
    EXPECT_EQ(joinPath("/a", "b"), "/a/b");
    EXPECT_EQ(joinPath("/a/", "b"), "/a/b");
    // Exactly one slash ends up at the joint, whichever side brings it. An empty folder adds none,
    // so "b" stays relative and does not turn into "/b".
    EXPECT_EQ(joinPath("/a/", "/b"), "/a/b");
    EXPECT_EQ(joinPath("", "b"), "b");
    EXPECT_EQ(joinPath("/", "b"), "/b");
}

TEST(ProgramFolder, ExplicitHomeThenEnvironment) {
    TempFolder temp;
    EnvGuard corvaneHome("CORVANE_HOME", (temp.folder() + "env").c_str());
    // CORVANE_HOME is set at this point, yet the argument wins. The result gains a closing slash,
    // and the folder is created if missing.
    EXPECT_EQ(resolveProgramFolder(temp.folder() + "explicit"), temp.folder() + "explicit/");
    EXPECT_TRUE(std::filesystem::is_directory(temp.folder() + "explicit"));
    EXPECT_EQ(resolveProgramFolder(), temp.folder() + "env/");
    EXPECT_TRUE(std::filesystem::is_directory(temp.folder() + "env"));
}

TEST(ProgramFolder, ExecutableFolderWhenPortable) {
    const std::string exe = executableFolder();
    ASSERT_FALSE(exe.empty());
    EXPECT_EQ(exe.back(), '/');
    EXPECT_TRUE(std::filesystem::exists(exe));
    // A CORVANE_HOME from the caller's environment would win over the executable's folder, so it
    // is cleared. XDG_DATA_HOME points into the temporary folder, away from the user's real data.
    EnvGuard corvaneHome("CORVANE_HOME", nullptr);
    TempFolder temp;
    EnvGuard xdg("XDG_DATA_HOME", (temp.folder() + "xdg").c_str());
    // The test program lives in a writable build folder outside /usr.
    if (::access(exe.c_str(), W_OK) == 0 && exe.rfind("/usr/", 0) != 0) {
        // Checked only if the folder is writable and does not begin with "/usr/"; elsewhere the
        // test makes no claim about the choice.
        EXPECT_EQ(resolveProgramFolder(), exe);
    }
}

} // namespace
} // namespace corvane
