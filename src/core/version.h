#pragma once

namespace corvane {

// The program's version text: first log line, program information, report footer.
inline constexpr const char* kVersionText = "1.9.0";

} // namespace corvane
