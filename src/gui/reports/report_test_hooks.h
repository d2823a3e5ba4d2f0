#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "core/settings/program_settings.h"

namespace corvane::gui {

// What the tests change in the ICS-309 command: the PDF maker, the converter
// program and how long it may run. nullopt restores the normal ones.
struct Ics309TestOptions {
    std::string converter; // set: the converter runs unless engine says otherwise
    std::chrono::milliseconds timeout{185000};
    std::optional<PdfEngine> engine;
};

void setIcs309OptionsForTesting(std::optional<Ics309TestOptions> options);

} // namespace corvane::gui
