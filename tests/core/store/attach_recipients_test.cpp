/*
 * Checks how parseMessageStore hands recipient lines to the index entries that carry the same
 * identifier. Each test builds both store texts with index() and recipients() or passes an empty
 * one, parses them, and reads the outcome back through recipientCount and the list's recipients.
 * Hand-written stores pin down order, exact matching, repeated identifiers and empty input; the
 * last test compares random stores with modelAttach, a slow but simple walk that gives the
 * expected answer.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "core/store/store_reader.h"
#include "store_test_files.h"

namespace corvane {
namespace {

using test::indexLine;
using test::recipientLine;

const std::string kDate = "2026/10/03 14:05";

// The views don't own their characters, so the list has to outlive the returned vector.
std::vector<std::string_view> addresses(const MessageList& list, std::size_t i) {
    std::vector<std::string_view> out;
    for (const auto& r : list.recipients(list[i]))
        out.push_back(r.address());
    return out;
}

// Entries differ in their identifier alone; date, sender, subject and folder are the same for all,
// so nothing else can steer the matching.
std::string index(const std::vector<std::string>& ids) {
    std::string text;
    for (const auto& id : ids)
        text += indexLine(id, kDate, "N0CALL", "s", "Inbox") + "\r\n";
    return text;
}

std::string recipients(const std::vector<std::pair<std::string, std::string>>& lines) {
    std::string text;
    for (const auto& [id, address] : lines)
        text += recipientLine(id, address) + "\r\n";
    return text;
}

using V = std::vector<std::string_view>;

TEST(AttachRecipients, InterleavedLinesKeepFileOrder) {
    // The three M1 lines are split up by lines for M2 and X. X names no index entry, so its line
    // is dropped without disturbing its neighbours.
    const MessageList list =
        parseMessageStore(index({"M1", "M2"}), recipients({{"M1", "K0TEST"},
                                                           {"M2", "W0DRL"},
                                                           {"M1", "SMTP:ops@example.org"},
                                                           {"X", "lost"},
                                                           {"M1", "KD0XYZ"}}));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].recipientCount, 3);
    // The address comes back without the "SMTP:" that its line carries.
    EXPECT_EQ(addresses(list, 0), (V{"K0TEST", "ops@example.org", "KD0XYZ"}));
    EXPECT_EQ(addresses(list, 1), (V{"W0DRL"}));
}

TEST(AttachRecipients, IdentifiersMatchByteForByte) {
    // The line for "id" finds no entry, because the index holds only "id " with a trailing blank;
    // neither side is trimmed or case-folded.
    const MessageList list =
        parseMessageStore(index({"abc", "ABC", "id ", "", ""}), recipients({{"ABC", "upper"},
                                                                            {"abc", "lower"},
                                                                            {"id", "no blank"},
                                                                            {"id ", "blank"},
                                                                            {"", "empty id"}}));
    ASSERT_EQ(list.size(), 5u);
    EXPECT_EQ(addresses(list, 0), (V{"lower"}));
    EXPECT_EQ(addresses(list, 1), (V{"upper"}));
    EXPECT_EQ(addresses(list, 2), (V{"blank"}));
    EXPECT_EQ(addresses(list, 3), (V{"empty id"})); // first entry with the empty id
    EXPECT_EQ(list[4].recipientCount, 0);
}

TEST(AttachRecipients, DuplicateIdentifierFirstLineTakesAll) {
    const MessageList list = parseMessageStore(
        index({"D", "E", "D"}), recipients({{"D", "one"}, {"E", "e"}, {"D", "two"}}));
    // The line for E in between does not end the run: entry 0 also gets "two", and entry 2 is left
    // with nothing.
    EXPECT_EQ(addresses(list, 0), (V{"one", "two"}));
    EXPECT_EQ(list[2].recipientCount, 0);
    EXPECT_TRUE(list.recipients(list[2]).empty());
}

TEST(AttachRecipients, NoRecipientFileOrNoMessages) {
    MessageList list = parseMessageStore(index({"A", "B"}), "");
    ASSERT_EQ(list.size(), 2u);
    for (const auto& entry : list) {
        EXPECT_EQ(entry.recipientCount, 0);
        EXPECT_TRUE(list.recipients(entry).empty());
    }
    // Recipient lines alone create no entries.
    list = parseMessageStore("", recipients({{"A", "x"}}));
    EXPECT_TRUE(list.empty());
}

// The specified pending-list walk, kept here as the model the linear
// attachment must agree with.
std::vector<std::vector<std::string>>
modelAttach(const std::vector<std::string>& ids,
            std::vector<std::pair<std::string, std::string>> pending) {
    // pending was taken by value, so erasing from it leaves the caller's lines intact. A matched
    // line is gone for later entries: ids D, E, D with lines D/one, E/e, D/two give {one, two},
    // {e}, {}.
    std::vector<std::vector<std::string>> result(ids.size());
    for (std::size_t i = 0; i < ids.size(); ++i)
        for (auto it = pending.begin(); it != pending.end();)
            if (it->first == ids[i]) {
                result[i].push_back(it->second);
                // erase returns the element after the removed one, so the iterator advances only
                // in the other branch; doing both would skip a line.
                it = pending.erase(it);
            } else {
                ++it;
            }
    return result;
}

TEST(AttachRecipients, AgreesWithThePendingListWalkOnRandomStores) {
    // A fixed seed repeats the same stores in each run, so a reported round can be reproduced.
    std::mt19937 random(7);
    for (int round = 0; round < 20; ++round) {
        std::vector<std::string> ids;
        const int messages = 1 + static_cast<int>(random() % 300);
        for (int i = 0; i < messages; ++i)
            ids.push_back("m" + std::to_string(random() % 200)); // duplicates likely
        std::vector<std::pair<std::string, std::string>> lines;
        const int count = static_cast<int>(random() % 600);
        // Identifiers here run up to m259 but messages stop at m199, so some lines match nothing.
        // The address holds the line number, which makes any change of order visible.
        for (int i = 0; i < count; ++i)
            lines.emplace_back("m" + std::to_string(random() % 260), "r" + std::to_string(i));
        const MessageList list = parseMessageStore(index(ids), recipients(lines));
        const auto expected = modelAttach(ids, lines);
        // Has to hold before the loop, which indexes the list by positions in ids.
        ASSERT_EQ(list.size(), ids.size());
        for (std::size_t i = 0; i < ids.size(); ++i) {
            const auto got = addresses(list, i);
            ASSERT_EQ(std::vector<std::string>(got.begin(), got.end()), expected[i])
                << "round " << round << " entry " << i;
            ASSERT_EQ(list[i].recipientCount, static_cast<int32_t>(expected[i].size()));
        }
    }
}

} // namespace
} // namespace corvane
