#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/store/store_discovery.h"
#include "store_test_files.h"

namespace corvane {
namespace {

using Names = std::vector<std::string>;

TEST(StoreDiscovery, ListsStationsWithAnIndexOrAMailbox) {
    test::TempFolder folder;
    folder.write("N0CALL/Data/Registry.txt", "");
    folder.write("w1aw/Data/Registry.txt", "x"); // as the folder spells it
    folder.write("K2PAT/sent/ABC.b2f", "");      // a Pat mailbox
    std::filesystem::create_directories(folder.path() + "/VE3ARC/archive"); // empty but there
    folder.write("Data/Registry.txt", "");           // the store without a call sign
    folder.write("Logs/trace.txt", "");              // no store
    folder.write("EMPTY/Data/Destinations.txt", ""); // recipients alone are no store
    folder.write("KD0XYZ", "a file, not a folder");
    folder.write(".hidden/Data/Registry.txt", "");
    EXPECT_EQ(findStoreCallSigns(folder.path()), (Names{"K2PAT", "N0CALL", "VE3ARC", "w1aw"}));
}

TEST(StoreDiscovery, NothingForMissingOrEmptyFolders) {
    test::TempFolder folder;
    EXPECT_TRUE(findStoreCallSigns(folder.path()).empty());
    EXPECT_TRUE(findStoreCallSigns(folder.path() + "/missing").empty());
    EXPECT_TRUE(findStoreCallSigns("").empty());
    folder.write("file.txt", "");
    EXPECT_TRUE(findStoreCallSigns(folder.path() + "/file.txt").empty());
}

} // namespace
} // namespace corvane
