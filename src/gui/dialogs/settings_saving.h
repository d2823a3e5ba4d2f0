#pragma once

#include "core/settings/program_settings.h"

class QWidget;

namespace corvane::gui {

// Saves the settings file; when it cannot be written, tells the user why in a
// warning box instead of losing the settings silently. true when saved.
bool saveSettingsOrWarn(QWidget* parent, const ProgramSettings& settings);

} // namespace corvane::gui
