#include "core/io/own_file.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "core/io/atomic_file.h"
#include "core/io/protected_places.h"
#include "temp_folder.h"

namespace corvane {
namespace {

using testing::readFile;
using testing::TempFolder;
using testing::writeFile;

// A store folder with its index, protected as a run protects it, and a
// program folder beside it.
struct OwnFileFixture : ::testing::Test {
    OwnFileFixture() {
        std::filesystem::create_directories(at("store/Data"));
        writeFile(registry, "index");
        std::filesystem::create_directories(at("home"));
        ProtectedPlaces store;
        store.files.push_back(registry);
        store.folders.push_back(at("store/Data"));
        protectPlaces(store);
    }
    ~OwnFileFixture() override { forgetProtectedPlaces(); }
    TempFolder temp;
    std::string at(const std::string& name) const { return temp.folder() + "/" + name; }
    const std::string registry = at("store/Data/Registry.txt");
};

// A file of our own is written only when it is proven ours: every way a name
// can reach the store's index is refused for both ways of opening it, and the
// index keeps its bytes.
TEST_F(OwnFileFixture, LinksAndStorePlacesAreRefused) {
    const std::string own = at("home/LogFile.txt");
    const struct {
        const char* what;
        std::string path;
        void (*plant)(const std::string& registry, const std::string& own);
    } cases[] = {
        {"symbolic link", own,
         [](const std::string& r, const std::string& o) { std::filesystem::create_symlink(r, o); }},
        {"hard link", own,
         [](const std::string& r, const std::string& o) {
             std::filesystem::create_hard_link(r, o);
         }},
        {"the index itself", registry, [](const std::string&, const std::string&) {}},
        {"in the store folder", at("store/Data/LogFile.txt"),
         [](const std::string&, const std::string&) {}},
        {"through a linked folder", at("home/linked/LogFile.txt"),
         [](const std::string& r, const std::string& o) {
             std::filesystem::create_directory_symlink(std::filesystem::path(r).parent_path(),
                                                       std::filesystem::path(o).parent_path() /
                                                           "linked");
         }},
    };
    for (const auto& c : cases) {
        std::filesystem::remove(own);
        try {
            c.plant(registry, own);
        } catch (const std::filesystem::filesystem_error&) {
            continue; // a link this system cannot make (Wine has no symbolic links)
        }
        for (OwnFileMode mode : {OwnFileMode::Empty, OwnFileMode::Append}) {
            const OwnFile file = openOwnFile(c.path, mode);
            EXPECT_EQ(file.status, OwnFileStatus::NotOwn) << c.what;
            closeOwnFile(file.handle);
        }
        AtomicFile settings(c.path, FileRole::Own);
        EXPECT_FALSE(settings.open() && settings.write("image") && settings.commit()) << c.what;
        EXPECT_EQ(readFile(registry), "index") << c.what;
        EXPECT_FALSE(std::filesystem::exists(at("store/Data/LogFile.txt"))) << c.what;
        std::filesystem::remove(at("home/linked"));
    }
    // Only the index and the folder it is in are there: no temporary was left.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(at("store/Data")),
                            std::filesystem::directory_iterator()),
              1);
}

TEST_F(OwnFileFixture, AFileOfOurOwnIsEmptiedOrAddedTo) {
    const std::string own = at("home/LogFile.txt");
    writeFile(own, "earlier\n");
    OwnFile file = openOwnFile(own, OwnFileMode::Append);
    ASSERT_EQ(file.status, OwnFileStatus::Ok) << file.reason;
    EXPECT_TRUE(appendAll(file.handle, "later\n"));
    closeOwnFile(file.handle);
    EXPECT_EQ(readFile(own), "earlier\nlater\n");
    file = openOwnFile(own, OwnFileMode::Empty);
    ASSERT_EQ(file.status, OwnFileStatus::Ok) << file.reason;
    closeOwnFile(file.handle);
    EXPECT_EQ(readFile(own), "");
}

} // namespace
} // namespace corvane
