/*
 * Checks which messages a MessageFilter lets through and which texts a row shows for them. Tests
 * that need messages parse the same small store and then either filter it, ask for the date limits
 * of single entries, or format rows. Local times depend on the process time zone, so the fixture
 * sets it before each test. Time mode 1 stands for UTC and 2 for local time throughout.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/datetime/date_serial.h"
#include "core/store/message_filter.h"
#include "core/store/store_reader.h"
#include "environment.h"
#include "store_test_files.h"

namespace corvane {
namespace {

using test::indexLine;
using test::recipientLine;

// Tests run with TZ=America/New_York (UTC-5 in winter, UTC-4 in summer).
class MessageFilterTest : public ::testing::Test {
  protected:
    void SetUp() override {
        testing::setEnvironment("TZ", "America/New_York");
        // Comes after the variable is set, so that a zone looked up from here on is the new one.
        resetTimeZoneCache();
    }
};

// One message for each of four folders. W and S lie at 03:30 UTC, where New York is still on the
// previous day, so a missing conversion changes the date as well as the hour. O and D have no
// recipient lines.
MessageList store() {
    std::string index;
    index +=
        indexLine("W", "2026/01/15 03:30", "SMTP:k0test@example.org", "winter", "Inbox") + "\r\n";
    index += indexLine("S", "2026/07/15 03:30", "W0DRL", "summer", "Sent Items") + "\r\n";
    index += indexLine("O", "2026/07/15 12:00", "KD0XYZ", "other", "Archive") + "\r\n";
    index += indexLine("D", "2026/07/15 12:00", "KD0XYZ", "draft", "Drafts") + "\r\n";
    // S gets an empty address ahead of CHARLIE, which RowTexts needs to see whether empty
    // addresses are kept when joining.
    std::string recipients = recipientLine("W", "ALPHA") + "\r\n" +
                             recipientLine("W", "SMTP:BRAVO") + "\r\n" + recipientLine("S", "") +
                             "\r\n" + recipientLine("S", "CHARLIE") + "\r\n";
    return parseMessageStore(index, recipients);
}

// Turns the row numbers from filterMessageList into identifiers, keeping their order, so the
// expectations check order too.
std::vector<std::string_view> passing(const MessageList& list, const MessageFilter& filter) {
    std::vector<std::string_view> ids;
    for (uint32_t i : filterMessageList(list, filter))
        ids.push_back(list[i].messageId());
    return ids;
}

using V = std::vector<std::string_view>;

TEST_F(MessageFilterTest, FolderMask) {
    const MessageList list = store();
    MessageFilter filter;
    // 15 is 1 + 2 + 4 + 8, which takes in Inbox (1) and Sent (8) but neither Drafts (32) nor Other
    // (128).
    EXPECT_EQ(passing(list, filter), (V{"W", "S"})); // initial mask 15
    filter.folderMask = folderBit(FolderFlag::Drafts) | folderBit(FolderFlag::Other);
    EXPECT_EQ(passing(list, filter), (V{"O", "D"}));
    // An empty mask means no folder at all, not "no restriction".
    filter.folderMask = 0;
    EXPECT_TRUE(passing(list, filter).empty());
}

TEST_F(MessageFilterTest, LimitsAreInclusiveWallClockOfTheShownZone) {
    const MessageList list = store();
    const MessageEntry& winter = list[0]; // 03:30Z = 22:30 the day before in New York (EST)
    const MessageEntry& summer = list[1]; // 03:30Z = 23:30 the day before (EDT)
    struct Case {
        int32_t timeMode;
        DateSerial start, end;
        bool winterPasses, summerPasses;
    };
    // In the second row each message misses one limit by a minute: winter at 22:30 is before the
    // 22:31 start, summer at 23:30 after the 23:29 end. In the last row winter's local time, 14
    // January 22:30, is before the start of 15 January 03:30, while summer's 14 July 23:30 is
    // still before the end.
    const Case cases[] = {
        // Local limits compared with local times, exact ends included.
        {2, serialFromDateTime(2026, 1, 14, 22, 30, 0), serialFromDateTime(2026, 7, 14, 23, 30, 0),
         true, true},
        {2, serialFromDateTime(2026, 1, 14, 22, 31, 0), serialFromDateTime(2026, 7, 14, 23, 29, 0),
         false, false},
        // The same values as UTC limits: the messages at 03:30Z lie after both ends.
        {1, serialFromDateTime(2026, 1, 14, 22, 30, 0), serialFromDateTime(2026, 7, 14, 23, 30, 0),
         true, false},
        {1, serialFromDateTime(2026, 1, 15, 3, 30, 0), serialFromDateTime(2026, 7, 15, 3, 30, 0),
         true, true},
        {2, serialFromDateTime(2026, 1, 15, 3, 30, 0), serialFromDateTime(2026, 7, 15, 3, 30, 0),
         false, true},
    };
    for (const auto& c : cases) {
        MessageFilter filter;
        filter.timeMode = c.timeMode;
        filter.noStartLimit = false;
        filter.startLimit = c.start;
        filter.noEndLimit = false;
        filter.endLimit = c.end;
        EXPECT_EQ(passesDateLimits(winter, filter), c.winterPasses) << c.timeMode << " " << c.start;
        EXPECT_EQ(passesDateLimits(summer, filter), c.summerPasses) << c.timeMode << " " << c.end;
    }
    // An inactive limit keeps its value but is not looked at.
    MessageFilter off;
    // A start in 2030 would reject the January 2026 message if it were compared, so passing shows
    // that the no-limit flags of a new filter are on.
    off.startLimit = serialFromDateTime(2030, 1, 1, 0, 0, 0);
    off.endLimit = 1;
    EXPECT_TRUE(passesDateLimits(winter, off));
}

TEST_F(MessageFilterTest, FromSettingsCopiesTheFilterFields) {
    // The two limits get different values, so a copy that swapped them would fail, and the mask
    // differs from the filter's initial 15.
    ProgramSettings settings;
    settings.folderMask = 0xFF;
    settings.noStartLimit = false;
    settings.startLimit = 123;
    settings.noEndLimit = false;
    settings.endLimit = 456;
    settings.timeMode = 1;
    const MessageFilter filter = MessageFilter::fromSettings(settings);
    EXPECT_EQ(filter.folderMask, 0xFFu);
    EXPECT_FALSE(filter.noStartLimit);
    EXPECT_EQ(filter.startLimit, 123);
    EXPECT_FALSE(filter.noEndLimit);
    EXPECT_EQ(filter.endLimit, 456);
    EXPECT_EQ(filter.timeMode, 1);
}

TEST_F(MessageFilterTest, FolderWords) {
    // The last three rows are not a single known flag: no bit, two bits at once (3 = 1 + 2), and a
    // bit above the known ones. They read "Other", just as 128 does.
    const std::pair<uint32_t, const char*> cases[] = {
        {1, "Inbox"},  {2, "Read"},    {4, "Outbox"},   {8, "Sent"},
        {16, "Saved"}, {32, "Drafts"}, {64, "Deleted"}, {128, "Other"},
        {0, "Other"},  {3, "Other"},   {256, "Other"},
    };
    for (const auto& [folder, word] : cases)
        EXPECT_EQ(folderWord(static_cast<FolderFlag>(folder)), word) << folder;
}

TEST_F(MessageFilterTest, RowTexts) {
    const MessageList list = store();
    RowTexts row = rowTexts(list, list[0], 1);
    EXPECT_EQ(row.folder, "Inbox");
    EXPECT_EQ(row.time, "2026-01-15 03:30Z");
    // Sender and recipients both lose "SMTP:": the second address is stored as "SMTP:BRAVO" and
    // joined as "BRAVO".
    EXPECT_EQ(row.sender, "k0test@example.org");
    EXPECT_EQ(row.recipients, "ALPHA;BRAVO");
    EXPECT_EQ(row.subject, "winter");
    EXPECT_EQ(rowTexts(list, list[0], 2).time, "2026-01-14 22:30");
    EXPECT_EQ(rowTexts(list, list[1], 2).time, "2026-07-14 23:30");
    EXPECT_EQ(joinRecipients(list, list[1]), ";CHARLIE"); // an empty address keeps its place
    row = rowTexts(list, list[2], 2);
    // "Archive" is not a folder name with a word of its own, so the row shows the catch-all.
    EXPECT_EQ(row.folder, "Other");
    EXPECT_EQ(row.recipients, "");
}

} // namespace
} // namespace corvane
