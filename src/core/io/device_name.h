#pragma once

#include <string>
#include <string_view>

namespace corvane {

// The Windows device a path's last name stands for ("AUX", "COM1",
// "CONIN$"), or "" when it names none. Windows opens the device, not a file,
// for CON, PRN, AUX, NUL, COM1–COM9, LPT1–LPT9, CONIN$ and CONOUT$ in any
// letter case, with any extension ("nul.report.csv") and with trailing dots
// or blanks ("AUX .csv"), in whatever folder: a report written there is lost
// while the write succeeds. Checked on every system, so that a path that
// works on one system is refused in words, not lost, on another.
std::string windowsDeviceName(std::string_view path);

} // namespace corvane
