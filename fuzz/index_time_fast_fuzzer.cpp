// The date field's fixed-position reading ("YYYY/MM/DD HH:MM") must give what
// the general reader gives, on any text: the fast path may only be a shortcut.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "core/store/index_time.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const corvane::DateSerial fast = corvane::parseIndexTime(text);
    const corvane::DateSerial general = corvane::parseIndexTimeGeneral(text);
    if (std::memcmp(&fast, &general, sizeof fast) != 0)
        std::abort();
    return 0;
}
