#include "gui/dialogs/settings_saving.h"

#include <string>

#include "core/settings/settings_file.h"
#include "gui/shell/ui_services.h"

namespace corvane::gui {

bool saveSettingsOrWarn(QWidget* parent, const ProgramSettings& settings) {
    std::string error;
    if (saveSettings(settings, &error))
        return true;
    // The core's reason already names the file.
    if (error.empty())
        error = settings.configPath + ": unknown error";
    UiServices::instance().showMessage(
        parent, QMessageBox::Warning, QStringLiteral("Settings not saved"),
        QStringLiteral("Unable to save the settings: %1").arg(QString::fromStdString(error)));
    return false;
}

} // namespace corvane::gui
