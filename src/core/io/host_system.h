#pragma once

namespace corvane {

// Whether this Windows program runs under Wine (on Linux or macOS) rather
// than on Windows itself; false on every other system.
bool runningUnderWine();

} // namespace corvane
