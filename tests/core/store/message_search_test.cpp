#include <gtest/gtest.h>

#include <cstdint>
#include <string>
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

// A store whose texts cover the column kinds and both code pages.
MessageList searchStore() {
    std::string index;
    index += indexLine("A", "2026/10/03 14:05", "SMTP:k1abc@example.org", "Net check-in", "Inbox") +
             "\r\n";
    index += indexLine("B", "2026/10/04 09:30", "N0CALL", "Shelter STATUS", "Sent Items") + "\r\n";
    index += indexLine("C", "2026/10/04 23:59", "W2XYZ",
                       "Caf\xc3\xa9 \xc3\x9c"
                       "bung",
                       "Inbox") +
             "\r\n"; // UTF-8
    index +=
        indexLine("D", "2026/10/05 06:00", "W3ABC", "R\xc9SUM\xc9", "Archive") + "\r\n"; // 1252
    std::string recipients = recipientLine("A", "ALPHA") + "\r\n" + recipientLine("A", "BRAVO") +
                             "\r\n" + recipientLine("B", "SMTP:ops@example.org") + "\r\n";
    return parseMessageStore(index, recipients);
}

std::string matching(const MessageList& list, const std::string& typed, int32_t timeMode = 1) {
    const SearchText search(typed);
    std::string ids;
    for (const MessageEntry& entry : list)
        if (search.matches(list, entry, timeMode))
            ids += entry.messageId();
    return ids;
}

struct SearchCase {
    const char* typed;
    int32_t timeMode;
    const char* ids;
};

class MessageSearchTest : public ::testing::TestWithParam<SearchCase> {
  protected:
    void SetUp() override {
        testing::setEnvironment("TZ", "America/New_York");
        resetTimeZoneCache();
    }
};

TEST_P(MessageSearchTest, KeepsRowsWithAnyColumnContainingTheText) {
    const SearchCase& c = GetParam();
    EXPECT_EQ(matching(searchStore(), c.typed, c.timeMode), c.ids) << "typed: " << c.typed;
}

INSTANTIATE_TEST_SUITE_P(
    Columns, MessageSearchTest,
    ::testing::Values(SearchCase{"", 1, "ABCD"},         // nothing typed: every row
                      SearchCase{"   ", 1, "ABCD"},      // blanks alone count as nothing
                      SearchCase{"status", 1, "B"},      // subject, any letter case
                      SearchCase{"K1ABC@", 1, "A"},      // sender as shown (no "SMTP:")
                      SearchCase{"smtp", 1, ""},         // the prefix is not shown, so not found
                      SearchCase{"bravo", 1, "A"},       // one recipient
                      SearchCase{"alpha;bravo", 1, "A"}, // the To column as joined
                      SearchCase{"sent", 1, "B"},        // the folder word
                      SearchCase{"other", 1, "D"},       // the word of an unknown folder
                      SearchCase{"2026-10-04", 1, "BC"}, // the time column in UTC
                      SearchCase{"23:59z", 1, "C"},      // with its Z
                      SearchCase{"2026-10-04", 2, "BC"}, // local: 09:30Z is 05:30, 23:59Z is 19:59
                      SearchCase{"10-05 02:00", 2, "D"}, // 06:00Z is 02:00 in New York
                      SearchCase{"z", 2, "C"},           // local times have no Z: only W2XYZ
                      SearchCase{"\xc3\xbc"
                                 "bung",
                                 1, "C"}, // non-ASCII, folded: "übung" finds "Übung"
                      SearchCase{"CAF\xc3\x89", 1, "C"}, // "CAFÉ" finds "Café"
                      SearchCase{"r\xc3\xa9sum\xc3\xa9", 1,
                                 "D"}, // Windows-1252 text decoded as shown
                      SearchCase{"no such text", 1, ""}));

TEST(MessageSearch, FilterAppliesTheSearchAfterFoldersAndDates) {
    const MessageList list = searchStore();
    MessageFilter filter;
    filter.timeMode = 1;
    filter.folderMask = 127 | folderBit(FolderFlag::Other);
    filter.search = SearchText("  example.org ");
    EXPECT_EQ(filter.search.text(), "example.org");
    std::vector<uint32_t> rows = filterMessageList(list, filter);
    EXPECT_EQ(rows, (std::vector<uint32_t>{0, 1}));
    filter.folderMask = folderBit(FolderFlag::SentItems);
    rows = filterMessageList(list, filter);
    EXPECT_EQ(rows, (std::vector<uint32_t>{1}));
    // The two-argument test leaves the search out; the list's test applies it.
    filter.folderMask = folderBit(FolderFlag::Inbox);
    EXPECT_TRUE(passesFilter(list[2], filter));
    EXPECT_FALSE(passesFilter(list, list[2], filter));
}

TEST(MessageSearch, FoldsLatinGreekAndCyrillicLetters) {
    // "ŁÓDŹ ΑΘΗΝΑ МОСКВА" against its lower-case form.
    const std::u32string upper =
        foldedStoreText("\xc5\x81\xc3\x93\x44\xc5\xb9 \xce\x91\xce\x98\xce\x97"
                        "\xce\x9d\xce\x91 \xd0\x9c\xd0\x9e\xd0\xa1\xd0\x9a"
                        "\xd0\x92\xd0\x90");
    const std::u32string lower =
        foldedStoreText("\xc5\x82\xc3\xb3\x64\xc5\xba \xce\xb1\xce\xb8\xce\xb7"
                        "\xce\xbd\xce\xb1 \xd0\xbc\xd0\xbe\xd1\x81\xd0\xba"
                        "\xd0\xb2\xd0\xb0");
    EXPECT_EQ(upper, lower);
    EXPECT_EQ(foldedStoreText("\xff"), std::u32string(1, U'\u00ff')); // Windows-1252 ÿ
    EXPECT_EQ(foldedStoreText("\x9f"), std::u32string(1, U'\u00ff')); // Ÿ folds to ÿ
}

} // namespace
} // namespace corvane
