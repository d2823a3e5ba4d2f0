#include "gui/reports/path_limit.h"

#include <QLineEdit>

#include "core/settings/program_settings.h"
#include "gui/shell/ui_services.h"

namespace corvane::gui {

namespace {

constexpr int kPathBytes = static_cast<int>(kPathCapacity - 1);

} // namespace

void showPathLimit(QLineEdit* edit) {
    // No maximum length on the edit: it would cut a longer path chosen in
    // the file chooser without a word. OK refuses it instead.
    edit->setToolTip(QStringLiteral("At most %1 bytes (letters outside ASCII take two or more).")
                         .arg(kPathBytes));
}

bool refuseLongPath(QWidget* dialog, QLineEdit* edit, const QString& text) {
    const auto bytes = text.toUtf8().size();
    if (bytes <= kPathBytes)
        return false;
    UiServices::instance().showMessage(
        dialog, QMessageBox::Warning, QStringLiteral("Path too long"),
        QStringLiteral("The path is %1 bytes long; at most %2 bytes fit. Choose a shorter path.")
            .arg(bytes)
            .arg(kPathBytes));
    edit->setFocus(Qt::OtherFocusReason);
    return true;
}

} // namespace corvane::gui
