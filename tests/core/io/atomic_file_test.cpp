#include "io/atomic_file.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "temp_folder.h"

namespace corvane {
namespace {

using testing::readFile;
using testing::TempFolder;
using testing::writeFile;

std::size_t entries(const std::string& folder) {
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder))
        ++n;
    return n;
}

TEST(AtomicFile, CommitReplacesTheFile) {
    TempFolder temp;
    const std::string path = temp.path() + "out.txt";
    writeFile(path, "old");
    AtomicFile file(path);
    ASSERT_TRUE(file.open());
    ASSERT_TRUE(file.write("new "));
    ASSERT_TRUE(file.write("text"));
    EXPECT_EQ(readFile(path), "old"); // untouched until commit
    ASSERT_TRUE(file.commit()) << file.errorString();
    EXPECT_EQ(readFile(path), "new text");
    EXPECT_EQ(entries(temp.path()), 1u);
}

TEST(AtomicFile, DiscardKeepsTheOldFileAndLeavesNoTemporary) {
    TempFolder temp;
    const std::string path = temp.path() + "out.txt";
    writeFile(path, "old");
    {
        AtomicFile file(path);
        ASSERT_TRUE(file.open());
        ASSERT_TRUE(file.write("partial"));
    } // destroyed without commit
    EXPECT_EQ(readFile(path), "old");
    EXPECT_EQ(entries(temp.path()), 1u);
}

TEST(AtomicFile, FailuresCarryThePathAndAReason) {
    TempFolder temp;
    writeFile(temp.path() + "plain", "x");
    AtomicFile file(temp.path() + "plain/out.txt");
    EXPECT_FALSE(file.open());
    EXPECT_NE(file.errorString().find(temp.path() + "plain/out.txt"), std::string::npos);
    EXPECT_FALSE(file.write("x"));
    EXPECT_FALSE(file.commit());

    // A target that is a folder cannot be replaced by a file.
    ASSERT_TRUE(std::filesystem::create_directory(temp.path() + "dir"));
    AtomicFile onFolder(temp.path() + "dir");
    ASSERT_TRUE(onFolder.open());
    ASSERT_TRUE(onFolder.write("x"));
    EXPECT_FALSE(onFolder.commit());
    EXPECT_FALSE(onFolder.errorString().empty());
    EXPECT_TRUE(std::filesystem::is_directory(temp.path() + "dir"));
    EXPECT_EQ(entries(temp.path()), 2u);
}

} // namespace
} // namespace corvane
