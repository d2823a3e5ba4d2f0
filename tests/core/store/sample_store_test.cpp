#include <gtest/gtest.h>

#include <map>
#include <string>

#include "core/store/message_filter.h"
#include "core/store/message_order.h"
#include "core/store/store_reader.h"

namespace corvane {
namespace {

// The sample store shipped in examples/ must read as its README says.
TEST(SampleStore, ReadsAsDescribed) {
    MessageList list =
        loadMessageStore(std::string(CORVANE_SOURCE_DIR) + "/examples/rms-express", "N0CALL");
    ASSERT_EQ(list.size(), 48u);
    sortMessageList(list, SortByDateTime);

    std::map<FolderFlag, int> perFolder;
    int withoutRecipients = 0;
    std::size_t recipientCount = 0;
    for (const auto& entry : list) {
        ++perFolder[entry.folder];
        EXPECT_GT(entry.dateTime, 0) << entry.messageId();
        EXPECT_NE(entry.sender().substr(0, 5), "SMTP:");
        withoutRecipients += entry.recipientCount == 0;
        recipientCount += static_cast<std::size_t>(entry.recipientCount);
        for (const auto& r : list.recipients(entry))
            EXPECT_NE(r.address().substr(0, 5), "SMTP:");
    }
    for (FolderFlag flag :
         {FolderFlag::Inbox, FolderFlag::ReadItems, FolderFlag::Outbox, FolderFlag::SentItems,
          FolderFlag::SavedItems, FolderFlag::Drafts, FolderFlag::DeletedItems, FolderFlag::Other})
        EXPECT_GT(perFolder[flag], 0) << folderBit(flag);
    EXPECT_EQ(perFolder[FolderFlag::Other], 1);
    EXPECT_EQ(withoutRecipients, 2);
    EXPECT_EQ(recipientCount, 91u); // 92 lines, one names no message

    // The first message of the file is the first recipient line's: the
    // byte-order mark must not cost it its first recipient.
    const MessageEntry& first = list[0];
    EXPECT_EQ(first.loadOrder, 0);
    EXPECT_EQ(joinRecipients(list, first), "N0CALL;K0TEST");
    EXPECT_EQ(first.sender(), "net.control@example.org");
    EXPECT_EQ(rowTexts(list, first, 1).time, "2026-01-17 01:12Z");
}

} // namespace
} // namespace corvane
