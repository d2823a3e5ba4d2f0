// Any format text with any serial (NaN, infinities, negative and huge values
// included) must format without reading out of bounds or overflowing.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "core/datetime/date_format.h"
#include "core/datetime/date_serial.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    // The first 8 bytes are the serial's bits, the rest the format.
    double serial = 0;
    if (size >= sizeof serial) {
        std::memcpy(&serial, data, sizeof serial);
        data += sizeof serial;
        size -= sizeof serial;
    }
    const std::string_view format(reinterpret_cast<const char*>(data), size);
    std::string out = corvane::formatDateSerial(format, serial);
    corvane::appendEntryTime(out, serial, 1);
    corvane::appendEntryTime(out, serial, 2);
    int32_t year = 0, month = 0, day = 0;
    corvane::splitDate(serial, year, month, day);
    if (serial > 0 && year != 0 && (month < 1 || month > 12 || day < 1 || day > 31))
        __builtin_trap();
    corvane::startOfDay(serial);
    return 0;
}
