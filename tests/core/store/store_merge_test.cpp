/*
 * Checks how loadStore joins the stores of several call signs into one list. Two small stores, one
 * of RMS Express and one of Pat, share the message M1, which lets the tests see the time order,
 * the removal of duplicates and the stations named for each row. A single call sign and call signs
 * without a store are checked too, as is the station text of a report header.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/store/message_filter.h"
#include "core/store/store_load.h"
#include "core/store/store_merge.h"
#include "store_test_files.h"

namespace corvane {
namespace {

using test::indexLine;
using test::recipientLine;
using test::TempFolder;

// There is no X-Unread line, so a message in the "in" folder is listed as Read rather than Inbox.
std::string patMessage(const std::string& mid, const std::string& date, const std::string& from) {
    return "Mid: " + mid + "\r\nDate: " + date + "\r\nFrom: " + from + "\r\nTo: N9CALL\r\n\r\n";
}

// N0CALL keeps RMS Express, EOC1 moved to Pat; M1 went from one to the other.
void writeTwoStores(TempFolder& install) {
    install.write("N0CALL/Data/Registry.txt",
                  indexLine("R1", "2026/12/17 08:00", "N1CALL", "first", "Inbox") + "\r\n" +
                      indexLine("M1", "2026/12/17 09:00", "N0CALL", "to EOC1", "Sent Items") +
                      "\r\n" + indexLine("R2", "2026/12/17 11:00", "N1CALL", "last", "Inbox") +
                      "\r\n");
    // R2 gets no recipient line, so its row ends with an empty recipient field.
    install.write("N0CALL/Data/Destinations.txt",
                  recipientLine("M1", "EOC1") + "\r\n" + recipientLine("R1", "N0CALL") + "\r\n");
    install.write("EOC1/in/M1.b2f", patMessage("M1", "2026/12/17 09:00", "N0CALL"));
    install.write("EOC1/sent/P1.b2f", patMessage("P1", "2026/12/17 10:00", "EOC1"));
    // Sent at the same minute as R1, which makes the tie that shows the order of the call signs.
    install.write("EOC1/in/P0.b2f", patMessage("P0", "2026/12/17 08:00", "N2CALL"));
}

// Puts each entry into one string, so that a single comparison checks order, folder, stations and
// recipients.
std::vector<std::string> rows(const MessageList& list) {
    std::vector<std::string> texts;
    for (const MessageEntry& entry : list)
        texts.push_back(std::string(entry.messageId()) + "|" +
                        std::string(folderWord(entry.folder)) + "|" + stationText(list, entry) +
                        "|" + joinRecipients(list, entry));
    return texts;
}

TEST(StoreMerge, TwoCallSignsInTimeOrderEachMessageOnce) {
    TempFolder install;
    writeTwoStores(install);
    // Blanks, lower case, empty items and a repeated call sign are there on purpose: the list must
    // come down to N0CALL and EOC1.
    const StoreLoad load = loadStore(install.path(), " n0call, EOC1 ,,n0call");
    ASSERT_TRUE(load.loaded()) << load.reason;
    EXPECT_TRUE(load.shortfall.empty());
    // Ties keep the order of the call signs; M1 is listed once, as found
    // first, and says both stations.
    EXPECT_EQ(rows(load.list), (std::vector<std::string>{
                                   "R1|Inbox|N0CALL|N0CALL",
                                   "P0|Read|EOC1|N9CALL",
                                   "M1|Sent|N0CALL, EOC1|EOC1",
                                   "P1|Sent|EOC1|N9CALL",
                                   "R2|Inbox|N0CALL|",
                               }));
    // M1 keeps the folder and recipients of its first copy, so it shows Sent and EOC1. The copy at
    // EOC1 survives only here, with its own folder.
    ASSERT_EQ(load.list.alsoFound().size(), 1u);
    EXPECT_EQ(load.list.alsoFound()[0].origin.callSign, "EOC1");
    EXPECT_EQ(load.list.alsoFound()[0].folder, FolderFlag::ReadItems);
    // Both stores are guarded against a report written over them.
    EXPECT_FALSE(load.storeFiles.empty());
    EXPECT_FALSE(load.storeFolders.empty());
}

TEST(StoreMerge, OneCallSignIsReadAsBefore) {
    TempFolder install;
    writeTwoStores(install);
    const StoreLoad one = loadStore(install.path(), "eoc1");
    ASSERT_TRUE(one.loaded());
    EXPECT_EQ(one.kind, StoreKind::Pat);
    EXPECT_EQ(one.source, install.path() + "/EOC1");
    for (const MessageEntry& entry : one.list) {
        // With one store there is nothing to tell apart, so the origin stays 0 and the station
        // text is empty.
        EXPECT_EQ(entry.origin, 0);
        EXPECT_EQ(stationText(one.list, entry), "");
    }
    EXPECT_TRUE(one.list.alsoFound().empty());
}

TEST(StoreMerge, AStoreNotFoundIsAShortfallNotASuccess) {
    TempFolder install;
    writeTwoStores(install);
    const StoreLoad some = loadStore(install.path(), "N0CALL,NOBODY");
    ASSERT_TRUE(some.loaded());
    // The three messages of N0CALL are still listed. The shortfall names the call sign that gave
    // nothing.
    EXPECT_EQ(some.list.size(), 3u);
    EXPECT_NE(some.shortfall.find("NOBODY: No message store was found for NOBODY"),
              std::string::npos)
        << some.shortfall;
    // Without a single store found the load fails, and the reason names the second call sign too.
    const StoreLoad none = loadStore(install.path(), "NOBODY,NOONE");
    EXPECT_FALSE(none.loaded());
    EXPECT_NE(none.reason.find("NOONE"), std::string::npos);
}

TEST(StoreMerge, StationIdOfTheHeader) {
    // In these four cases a given ID wins, then several call signs are listed in upper case, and
    // one call sign alone gives the third argument, even when that is empty.
    EXPECT_EQ(stationIdText("", "N0CALL", "N0CALL"), "N0CALL");
    EXPECT_EQ(stationIdText("", "N0CALL", ""), "");
    EXPECT_EQ(stationIdText("", "n0call,eoc1", ""), "N0CALL, EOC1");
    EXPECT_EQ(stationIdText("EOC", "N0CALL,EOC1", ""), "EOC");
}

} // namespace
} // namespace corvane
