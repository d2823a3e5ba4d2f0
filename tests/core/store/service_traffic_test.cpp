#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/store/message_filter.h"
#include "core/store/service_traffic.h"
#include "core/store/store_load.h"
#include "store_test_files.h"

namespace corvane {
namespace {

using test::indexLine;
using test::recipientLine;
using test::TempFolder;

// One Pat message: its Type line (none when empty), sender and recipients.
struct ServiceCase {
    const char* name;
    std::string type;
    std::string from;
    std::vector<std::string> to;
    bool service;
};

const std::vector<ServiceCase> kCases = {
    // Pat's types: anything but Private is Winlink's own.
    {"Private", "Private", "N1CALL", {"N0CALL"}, false},
    {"PrivateAnyCase", "private", "N1CALL", {"N0CALL"}, false},
    {"MissingTypeIsPrivate", "", "N1CALL", {"N0CALL"}, false},
    {"Service", "Service", "N1CALL", {"N0CALL"}, true},
    {"Inquiry", "Inquiry", "N1CALL", {"N0CALL"}, true},
    {"PositionReport", "Position Report", "N0CALL", {"N1CALL"}, true},
    {"Option", "Option", "N0CALL", {"N1CALL"}, true},
    {"System", "System", "N0CALL", {"N1CALL"}, true},
    // Each service address as sender and as the only recipient, with and
    // without SMTP: and @winlink.org, in any letter case.
    {"FromSystem", "Private", "SYSTEM", {"N0CALL"}, true},
    {"FromService", "", "service", {"N0CALL"}, true},
    {"FromQth", "", "SMTP:QTH", {"N0CALL"}, true},
    {"FromInquiry", "", "SMTP:inquiry@winlink.org", {"N0CALL"}, true},
    {"ToSystem", "", "N0CALL", {"SMTP:system@winlink.org"}, true},
    {"ToService", "", "N0CALL", {"SERVICE"}, true},
    {"ToQth", "", "N0CALL", {"qth"}, true},
    {"ToInquiry", "", "N0CALL", {"SMTP:INQUIRY"}, true},
    {"ToSeveralServiceAddresses", "", "N0CALL", {"QTH", "SYSTEM"}, true},
    // Mixed recipients: a person reads it, so it is incident traffic.
    {"ToServiceAndStation", "", "N0CALL", {"QTH", "N1CALL"}, false},
    {"LookAlikeAddresses", "", "SYSTEMS", {"QTH1", "SMTP:qth@example.org"}, false},
    {"NoRecipient", "", "N0CALL", {}, false},
};

std::string patFile(const ServiceCase& c) {
    std::string text = "Mid: " + std::string(c.name) + "\r\nFrom: " + c.from + "\r\n";
    for (const std::string& to : c.to)
        text += "To: " + to + "\r\n";
    if (!c.type.empty())
        text += "Type: " + c.type + "\r\n";
    return text + "\r\n";
}

TEST(ServiceTraffic, PatTypesAndServiceAddressesMarkTheEntry) {
    TempFolder install;
    for (const ServiceCase& c : kCases)
        install.write("N0CALL/in/" + std::string(c.name) + ".b2f", patFile(c));
    const StoreLoad load = loadStore(install.path(), "N0CALL");
    ASSERT_TRUE(load.loaded());
    ASSERT_EQ(load.list.size(), kCases.size());
    for (const MessageEntry& entry : load.list) {
        bool expected = false;
        for (const ServiceCase& c : kCases)
            if (entry.messageId() == c.name)
                expected = c.service;
        EXPECT_EQ((entry.flags & kServiceMessage) != 0, expected) << entry.messageId();
    }
}

// RMS Express's index has no type: its addresses decide, and the filter
// leaves the marked entries out only when asked to, counting them.
TEST(ServiceTraffic, RmsExpressAddressesAndTheFilter) {
    TempFolder install;
    install.write(
        "N0CALL/Data/Registry.txt",
        indexLine("A", "2026/12/17 08:00", "N1CALL", "incident", "Inbox") + "\r\n" +
            indexLine("B", "2026/12/17 09:00", "SERVICE", "notice", "Inbox") + "\r\n" +
            indexLine("C", "2026/12/17 10:00", "N0CALL", "position", "Sent Items") + "\r\n" +
            indexLine("D", "2026/12/17 11:00", "N0CALL", "old", "Deleted Items") + "\r\n");
    install.write("N0CALL/Data/Destinations.txt", recipientLine("A", "N0CALL") + "\r\n" +
                                                      recipientLine("C", "QTH") + "\r\n" +
                                                      recipientLine("D", "QTH") + "\r\n");
    const StoreLoad load = loadStore(install.path(), "N0CALL");
    ASSERT_TRUE(load.loaded());
    MessageFilter filter;
    EXPECT_EQ(filterMessageList(load.list, filter).size(), 3u);
    EXPECT_EQ(countServiceLeftOut(load.list, filter), 0u);
    filter.omitService = true;
    const std::vector<uint32_t> rows = filterMessageList(load.list, filter);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(load.list[rows[0]].messageId(), "A");
    // D is a service message too, but its folder is not chosen.
    EXPECT_EQ(countServiceLeftOut(load.list, filter), 2u);
}

TEST(ServiceTraffic, LeftOutText) {
    EXPECT_EQ(serviceLeftOutText(0), "0 service messages left out");
    EXPECT_EQ(serviceLeftOutText(1), "1 service message left out");
    EXPECT_EQ(serviceLeftOutText(999), "999 service messages left out");
    EXPECT_EQ(serviceLeftOutText(1234567), "1,234,567 service messages left out");
}

} // namespace
} // namespace corvane
