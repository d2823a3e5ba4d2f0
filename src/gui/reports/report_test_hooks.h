#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace corvane::gui {

// What the tests change in the ICS-309 command: the converter program and how
// long it may run. nullopt restores the normal ones.
struct Ics309TestOptions {
    std::string converter;
    std::chrono::milliseconds timeout{185000};
};

void setIcs309OptionsForTesting(std::optional<Ics309TestOptions> options);

} // namespace corvane::gui
