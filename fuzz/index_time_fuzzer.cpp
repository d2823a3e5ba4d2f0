// The date field parser must read exactly what the C library's sscanf reads
// with "%4d/%2d/%2d %2d:%2d", on any text.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/datetime/date_serial.h"
#include "core/store/store_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size); // sscanf stops at a NUL too
    int c[5] = {0, 0, 0, 0, 0};
    int converted =
        std::sscanf(text.c_str(), "%4d/%2d/%2d %2d:%2d", &c[0], &c[1], &c[2], &c[3], &c[4]);
    if (converted < 0)
        converted = 0;
    int32_t v[5];
    const int ours = corvane::scanIndexTime(text, v);
    if (ours != converted)
        std::abort();
    for (int i = 0; i < 5; ++i)
        if (v[i] != c[i])
            std::abort();
    const corvane::DateSerial serial = corvane::parseIndexTime(text);
    if (serial != corvane::serialFromDateTime(c[0], c[1], c[2], c[3], c[4], 0))
        std::abort();
    return 0;
}
