#include "core/store/message_order.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace corvane {
namespace {

unsigned char foldCase(unsigned char c) {
    return (c >= 'A' && c <= 'Z') ? c + 32 : c;
}

// Subjects as byte strings ignoring ASCII case, unsigned bytes, shorter first.
int compareIgnoringCase(std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char x = foldCase(static_cast<unsigned char>(a[i]));
        const unsigned char y = foldCase(static_cast<unsigned char>(b[i]));
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

// In-place heapsort: safe with any comparison, used when the date-times hold
// a NaN (which no strict weak order can place).
template <typename Less> void heapSort(std::vector<MessageEntry>& v, Less less) {
    std::make_heap(v.begin(), v.end(), less);
    std::sort_heap(v.begin(), v.end(), less);
}

// A store is mostly in date order already, with a few messages a little out
// of place: insertion sort finishes it in linear time. It gives up after a
// bounded number of moves (leaving a permutation for a full sort to finish).
template <typename Less> bool nearlySortedInsertion(std::vector<MessageEntry>& v, Less less) {
    std::size_t budget = 8 * v.size() + 64;
    for (std::size_t i = 1; i < v.size(); ++i) {
        if (!less(v[i], v[i - 1]))
            continue;
        MessageEntry moving = v[i];
        std::size_t j = i;
        do {
            v[j] = v[j - 1];
            --j;
        } while (j > 0 && less(moving, v[j - 1]) && --budget > 0);
        v[j] = moving;
        if (budget == 0)
            return false;
    }
    return true;
}

} // namespace

int32_t compareEntries(const MessageEntry& a, const MessageEntry& b, int32_t key) {
    int32_t r = 0;
    switch (key & 0xFFFF) {
    case SortByDateTime:
        r = a.dateTime > b.dateTime ? 1 : (a.dateTime < b.dateTime ? -1 : 0);
        break;
    case SortBySubject:
        r = compareIgnoringCase(a.subject(), b.subject());
        break;
    default:
        break;
    }
    if (key < 0)
        r = -r;
    if (r == 0)
        r = a.loadOrder < b.loadOrder ? -1 : (a.loadOrder > b.loadOrder ? 1 : 0);
    return r;
}

void sortMessageList(MessageList& list, int32_t key) {
    auto& entries = list.entries();
    if (entries.size() < 2)
        return;
    const auto less = [key](const MessageEntry& a, const MessageEntry& b) {
        if (key == SortByDateTime) // the one key in use, spelled out for speed
            return a.dateTime < b.dateTime ||
                   (a.dateTime == b.dateTime && a.loadOrder < b.loadOrder);
        return compareEntries(a, b, key) < 0;
    };
    const bool hasNaN = (key & 0xFFFF) == SortByDateTime &&
                        std::any_of(entries.begin(), entries.end(),
                                    [](const MessageEntry& e) { return std::isnan(e.dateTime); });
    if (hasNaN)
        heapSort(entries, less);
    else if (!nearlySortedInsertion(entries, less))
        std::sort(entries.begin(), entries.end(), less);
}

} // namespace corvane
