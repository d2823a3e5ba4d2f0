#pragma once

// Message lists, clocks and folders for the report tests.

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/datetime/date_serial.h"
#include "core/store/message_entry.h"
#include "temp_folder.h"

#ifndef CORVANE_TESTS_BUILTIN_PDF
#define CORVANE_TESTS_BUILTIN_PDF 1
#endif

namespace corvane::testing {

// Whether this build has the built-in PDF writer (a core-only build may not).
inline constexpr bool kBuiltinPdfWriter = CORVANE_TESTS_BUILTIN_PDF != 0;

struct FixtureMessage {
    std::string id;
    DateSerial dateTime = 0;
    std::string sender;
    std::string subject;
    std::vector<std::string> recipients;
    FolderFlag folder = FolderFlag::Inbox;
};

// A list whose views point into storage the list keeps alive.
inline MessageList makeMessageList(const std::vector<FixtureMessage>& messages) {
    MessageList list;
    int32_t order = 0;
    for (const FixtureMessage& m : messages) {
        MessageEntry& entry = list.addEntry(m.id, m.sender, m.subject);
        entry.dateTime = m.dateTime;
        entry.folder = m.folder;
        entry.loadOrder = order++;
        entry.firstRecipient = static_cast<uint32_t>(list.recipientStorage().size());
        entry.recipientCount = static_cast<int32_t>(m.recipients.size());
        for (const std::string& r : m.recipients)
            list.addRecipient(r);
    }
    return list;
}

// n messages named M1..Mn, each with the given number of recipients r1..rk.
inline std::vector<FixtureMessage> numberedMessages(int n, int recipients) {
    std::vector<FixtureMessage> messages;
    for (int i = 1; i <= n; ++i) {
        FixtureMessage m;
        m.id = "M" + std::to_string(i);
        m.dateTime = serialFromDateTime(2024, 3, 15, 12, i % 60, 0);
        m.sender = "S" + std::to_string(i);
        m.subject = "Subject " + std::to_string(i);
        for (int r = 1; r <= recipients; ++r)
            m.recipients.push_back(m.id + "r" + std::to_string(r));
        messages.push_back(m);
    }
    return messages;
}

// The clock stands still at a UTC instant while the object lives.
class FixedClock {
  public:
    explicit FixedClock(std::chrono::system_clock::time_point now) {
        instant() = now;
        setClockSourceForTesting([] { return instant(); });
    }
    ~FixedClock() { setClockSourceForTesting(nullptr); }
    FixedClock(const FixedClock&) = delete;
    FixedClock& operator=(const FixedClock&) = delete;

  private:
    static std::chrono::system_clock::time_point& instant() {
        static std::chrono::system_clock::time_point value;
        return value;
    }
};

inline std::chrono::system_clock::time_point utcTime(int y, unsigned m, unsigned d, int hh, int mm,
                                                     int ss) {
    using namespace std::chrono;
    return sys_days{year{y} / month{m} / day{d}} + hours{hh} + minutes{mm} + seconds{ss};
}

} // namespace corvane::testing
