#include "gui/main/store_warning.h"

#include <QStringList>

#include "core/store/store_discovery.h"
#include "core/store/store_load.h"
#include "gui/shell/ui_services.h"
#include "gui/text/store_text.h"

namespace corvane::gui {

bool confirmStoreOrGoBack(QWidget* parent, const std::string& installFolder,
                          const std::string& callSign) {
    const StoreLoad load = loadStore(installFolder, callSign);
    if (load.loaded())
        return true;

    QStringList lines;
    for (const std::string& path : load.pathsTried)
        lines.append(QString::fromStdString(path));
    QString text = QString::fromStdString(load.reason);
    if (!lines.isEmpty())
        text += QStringLiteral("\n\nLooked for:\n") + lines.join(QLatin1Char('\n'));
    QStringList stations;
    for (const std::string& found : findStoreCallSigns(installFolder))
        stations.append(fromSettingsText(found));
    text += stations.isEmpty()
                ? QStringLiteral("\n\nThis folder holds no station's message store.")
                : QStringLiteral("\n\nStations with a message store in this folder: %1.")
                      .arg(stations.join(QStringLiteral(", ")));
    text += QStringLiteral("\n\nGo back and correct the folder or the call sign?");

    const QMessageBox::StandardButton answer = UiServices::instance().askQuestion(
        parent, QMessageBox::Warning, QStringLiteral("No message store found"), text,
        {{QMessageBox::Ignore, QStringLiteral("Use anyway")},
         {QMessageBox::Retry, QStringLiteral("Go back")}},
        QMessageBox::Retry);
    return answer == QMessageBox::Ignore;
}

} // namespace corvane::gui
