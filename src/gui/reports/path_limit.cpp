#include "gui/reports/path_limit.h"

#include <QCoreApplication>
#include <QLineEdit>

#include "core/settings/program_settings.h"
#include "gui/shell/ui_services.h"

namespace corvane::gui {

namespace {

// The texts of this file are translated in this context.
struct PathLimitText {
    Q_DECLARE_TR_FUNCTIONS(PathLimitText)
};

constexpr int kPathBytes = static_cast<int>(kPathCapacity - 1);

} // namespace

void showPathLimit(QLineEdit* edit) {
    // No maximum length on the edit: it would cut a longer path chosen in
    // the file chooser without a word. OK refuses it instead.
    edit->setToolTip(PathLimitText::tr("At most %1 bytes (letters outside ASCII take two or more).")
                         .arg(kPathBytes));
}

bool refuseLongPath(QWidget* dialog, QLineEdit* edit, const QString& text) {
    const auto bytes = text.toUtf8().size();
    if (bytes <= kPathBytes)
        return false;
    UiServices::instance().showMessage(
        dialog, QMessageBox::Warning, PathLimitText::tr("Path too long"),
        PathLimitText::tr("The path is %1 bytes long; at most %2 bytes fit. Choose a shorter path.")
            .arg(bytes)
            .arg(kPathBytes));
    edit->setFocus(Qt::OtherFocusReason);
    return true;
}

} // namespace corvane::gui
