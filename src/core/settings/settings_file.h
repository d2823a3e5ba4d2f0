#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/settings/program_settings.h"

namespace corvane {

// The item image of "Config.ini" (without the 4-byte length prefix), items in
// the fixed write order, closed by the 0x00 terminator.
std::vector<uint8_t> encodeSettingsImage(const ProgramSettings& settings);

// Fills settings from an item image. Returns false, leaving settings as they
// were, when the image is malformed (an item running past the end, a missing
// terminator). Missing tags take their missing-tag values.
bool decodeSettingsImage(std::string_view image, ProgramSettings& settings);

// Sets configPath, creates the data folder and reads "Config.ini". false means
// "treat as a first run" (no folder, no file, short or malformed file).
bool loadSettings(ProgramSettings& settings);

// Writes configPath through a temporary file renamed into place. false when
// anything could not be written; error (when given) then says why.
bool saveSettings(const ProgramSettings& settings, std::string* error = nullptr);

} // namespace corvane
