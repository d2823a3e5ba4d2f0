#include "gui/dialogs/settings_saving.h"

#include <string>

#include <QCoreApplication>

#include "core/settings/settings_file.h"
#include "gui/shell/ui_services.h"

namespace corvane::gui {

namespace {

// The texts of this file are translated in this context.
struct SettingsSavingText {
    Q_DECLARE_TR_FUNCTIONS(SettingsSavingText)
};

} // namespace

bool saveSettingsOrWarn(QWidget* parent, const ProgramSettings& settings) {
    std::string error;
    if (saveSettings(settings, &error))
        return true;
    // The core's reason already names the file.
    if (error.empty())
        error = settings.configPath + ": unknown error";
    UiServices::instance().showMessage(parent, QMessageBox::Warning,
                                       SettingsSavingText::tr("Settings not saved"),
                                       SettingsSavingText::tr("Unable to save the settings: %1")
                                           .arg(QString::fromStdString(error)));
    return false;
}

} // namespace corvane::gui
