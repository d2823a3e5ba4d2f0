/*
 * Checks the order that sortMessageList gives a list and the results of compareEntries for the
 * same keys. Lists are built directly in memory, and loadOrder, the position at which an entry was
 * added, identifies each entry after it has moved. The low bits of a key choose the column and bit
 * 31 reverses it, but entries equal in that column stay in file order either way.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "core/store/message_order.h"

namespace corvane {
namespace {

constexpr int32_t kReverse = std::numeric_limits<int32_t>::min(); // bit 31

// The shorter vector is padded with time 0 or an empty subject, so a test can fill one column and
// leave the other equal for all entries.
MessageList makeList(const std::vector<DateSerial>& times,
                     const std::vector<std::string_view>& subjects = {}) {
    MessageList list;
    const std::size_t n = std::max(times.size(), subjects.size());
    for (std::size_t i = 0; i < n; ++i) {
        MessageEntry& entry =
            list.addEntry({}, {}, i < subjects.size() ? subjects[i] : std::string_view());
        entry.dateTime = i < times.size() ? times[i] : 0;
    }
    return list;
}

std::vector<int32_t> loadOrders(const MessageList& list) {
    std::vector<int32_t> out;
    for (const auto& e : list)
        out.push_back(e.loadOrder);
    return out;
}

// Ascending, the times 1, 5, 10, 10 belong to entries 3, 1, 0, 2. Reversed, the result is 0, 2, 1,
// 3 and not the mirror image 2, 0, 1, 3, because the two tens keep their file order.
TEST(SortMessageList, ByDateTimeTiesInFileOrderEvenReversed) {
    struct Case {
        int32_t key;
        std::vector<int32_t> order;
    };
    // dateTime 10, 5, 10, 1 in file order.
    const Case cases[] = {
        {SortByDateTime, {3, 1, 0, 2}},
        {kReverse | SortByDateTime, {0, 2, 1, 3}},
        {0x7FFF0000 | SortByDateTime, {3, 1, 0, 2}}, // other high bits are not looked at
    };
    for (const auto& c : cases) {
        // Sorting works in place, so each key needs a list in its original order.
        MessageList list = makeList({10, 5, 10, 1});
        sortMessageList(list, c.key);
        EXPECT_EQ(loadOrders(list), c.order) << c.key;
    }
    MessageList same = makeList({7, 7, 7});
    sortMessageList(same, SortByDateTime);
    EXPECT_EQ(loadOrders(same), (std::vector<int32_t>{0, 1, 2}));
}

TEST(SortMessageList, BySubjectIgnoringAsciiCase) {
    MessageList list = makeList({}, {"b", "A", "a"});
    sortMessageList(list, SortBySubject);
    // "A" and "a" are equal once folded, so entry 1 stays ahead of entry 2.
    EXPECT_EQ(loadOrders(list), (std::vector<int32_t>{1, 2, 0}));

    // Unsigned bytes, shorter first, only A..Z folded.
    list = makeList({}, {"\xE9t\xE9", "zulu", "Zu", "[", "Z"});
    // "Z", "Zu" and "zulu" each begin with the one before once folded, so length decides among
    // them. With signed bytes 0xE9 would be negative and sort first.
    sortMessageList(list, SortBySubject);
    // '[' (91) lies between 'Z' (90) and 'z' (122): after folding it comes first;
    // 0xE9 is above every ASCII byte.
    EXPECT_EQ(loadOrders(list), (std::vector<int32_t>{3, 4, 2, 1, 0}));
}

TEST(SortMessageList, AnyInputOrderGivesTheDeterminedOrder) {
    // Sorted, reversed, nearly sorted and shuffled stores, with many equal times.
    for (int pattern : {0, 1, 2, 3}) {
        std::vector<DateSerial> times;
        uint32_t state = 12345;
        for (int i = 0; i < 3000; ++i) {
            // Unsigned arithmetic wraps by definition, so the sequence is the same on every
            // platform. The patterns use the bits from 16 up because the low bits of such a
            // generator repeat after short periods.
            state = state * 1103515245u + 12345u;
            switch (pattern) {
            case 0:
                // Ascending, with each time occurring three times.
                times.push_back(i / 3);
                break;
            case 1:
                times.push_back(3000 - i / 2);
                break;
            case 2:
                // Roughly one entry in ten is set back by 40: entry 100 would get 60, out of place
                // and often equal to an earlier time.
                times.push_back(i - ((state >> 16) % 10 == 0 ? 40 : 0));
                break;
            default:
                // 3000 entries share at most 500 times, so file order has to settle many pairs.
                times.push_back((state >> 16) % 500);
                break;
            }
        }
        for (int32_t key : {SortByDateTime, kReverse | SortByDateTime}) {
            MessageList list = makeList(times);
            sortMessageList(list, key);
            // Each neighbour pair in order (the order is total) and nothing lost.
            for (std::size_t i = 0; i + 1 < list.size(); ++i)
                ASSERT_LT(compareEntries(list[i], list[i + 1], key), 0)
                    << "pattern " << pattern << " at " << i;
            std::vector<int32_t> orders = loadOrders(list);
            // adjacent_find sees only neighbours, so the numbers are sorted first; an entry that
            // was doubled then shows up as an equal pair.
            std::sort(orders.begin(), orders.end());
            ASSERT_EQ(orders.back(), 2999);
            ASSERT_EQ(std::adjacent_find(orders.begin(), orders.end()), orders.end());
        }
    }
}

TEST(CompareEntries, NeverZeroForDifferentEntries) {
    // Time and subject are both equal, leaving file order to decide. The reversed key must not
    // turn that around, so list[0] comes first for each key.
    const MessageList list = makeList({5, 5}, {"x", "x"});
    for (int32_t key : {SortByDateTime, SortBySubject, 3, kReverse | SortBySubject}) {
        EXPECT_LT(compareEntries(list[0], list[1], key), 0) << key;
        EXPECT_GT(compareEntries(list[1], list[0], key), 0) << key;
    }
}

TEST(SortMessageList, SmallListsAndNaNAreSafe) {
    MessageList one = makeList({3});
    sortMessageList(one, SortByDateTime);
    EXPECT_EQ(loadOrders(one), (std::vector<int32_t>{0}));
    MessageList none;
    sortMessageList(none, SortByDateTime);
    EXPECT_TRUE(none.empty());

    // NaN compares false with every number, so plain comparisons with it do not give the
    // consistent order a sort relies on. Every seventh time is NaN, 29 of 200, and the rest repeat
    // values from 0 to 49. No particular order is expected, only that each entry is still there
    // once.
    std::vector<DateSerial> times;
    for (int i = 0; i < 200; ++i)
        times.push_back(i % 7 == 0 ? std::nan("") : static_cast<double>((i * 37) % 50));
    MessageList odd = makeList(times);
    sortMessageList(odd, SortByDateTime);
    EXPECT_EQ(odd.size(), 200u);
    std::vector<int32_t> orders = loadOrders(odd);
    std::sort(orders.begin(), orders.end());
    for (int32_t i = 0; i < 200; ++i)
        ASSERT_EQ(orders[static_cast<std::size_t>(i)], i); // a permutation: nothing lost or doubled
}

} // namespace
} // namespace corvane
