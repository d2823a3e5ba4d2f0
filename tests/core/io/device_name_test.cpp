// Names Windows takes for devices, not files: refused as report paths on
// every system (the table runs natively and under Wine).

#include <gtest/gtest.h>

#include <string>

#include "core/io/device_name.h"

namespace corvane {
namespace {

TEST(WindowsDeviceName, Table) {
    const struct {
        const char* path;
        const char* device;
    } cases[] = {
        {"aux.csv", "AUX"},
        {"C:\\Reports\\aux.csv", "AUX"},
        {"/home/op/com1.csv", "COM1"},
        {"out/nul.csv", "NUL"},
        {"nul.report.csv", "NUL"},
        {"AUX .csv", "AUX"},
        {"reports\\aux.html", "AUX"},
        {"Con", "CON"},
        {"prn.", "PRN"},
        {"lpt9 . .", "LPT9"},
        {"CONIN$", "CONIN$"},
        {"conout$.txt", "CONOUT$"},
        {"nul:stream", "NUL"},
        // Not devices: other digits, longer names, a device in a folder name.
        {"com0.csv", ""},
        {"com10.csv", ""},
        {"lpt.csv", ""},
        {"console.csv", ""},
        {"auxiliary.csv", ""},
        {"my aux.csv", ""},
        {"nul/report.csv", ""},
        {"C:\\aux\\report.csv", ""},
        {"ICS309.pdf", ""},
        {"", ""},
        {"reports/", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(windowsDeviceName(c.path), c.device) << c.path;
}

} // namespace
} // namespace corvane
