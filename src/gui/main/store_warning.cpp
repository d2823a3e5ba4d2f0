/*
 * Tries to load the message store of an install folder and, when that fails, puts together one
 * warning text and asks the user what to do. The text holds the reason, the paths tried, the
 * stations found in the folder, and the question. A store that loads returns at once without
 * asking.
 */
#include "gui/main/store_warning.h"

#include <QCoreApplication>
#include <QStringList>

#include "core/store/store_discovery.h"
#include "core/store/store_load.h"
#include "gui/shell/ui_services.h"
#include "gui/text/store_text.h"

namespace corvane::gui {

namespace {

// The texts of this file are translated in this context.
struct StoreWarningText {
    // Gives this plain struct a tr() with its own context; a free function has none.
    Q_DECLARE_TR_FUNCTIONS(StoreWarningText)
};

} // namespace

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
        text += QStringLiteral("\n\n") + StoreWarningText::tr("Looked for:") + QLatin1Char('\n') +
                lines.join(QLatin1Char('\n'));
    QStringList stations;
    // The search uses the folder alone, so it can name the right call sign even when the one typed
    // is wrong.
    for (const std::string& found : findStoreCallSigns(installFolder))
        stations.append(fromSettingsText(found));
    text += QStringLiteral("\n\n");
    text += stations.isEmpty()
                ? StoreWarningText::tr("This folder holds no station's message store.")
                : StoreWarningText::tr("Stations with a message store in this folder: %1.")
                      .arg(stations.join(QStringLiteral(", ")));
    text += QStringLiteral("\n\n");
    text += StoreWarningText::tr("Go back and correct the folder or the call sign?");

    const QMessageBox::StandardButton answer = UiServices::instance().askQuestion(
        parent, QMessageBox::Warning, StoreWarningText::tr("No message store found"), text,
        {{QMessageBox::Ignore, StoreWarningText::tr("Use anyway")},
         {QMessageBox::Retry, StoreWarningText::tr("Go back")}},
        QMessageBox::Retry);
    // Any answer other than Ignore counts as going back.
    return answer == QMessageBox::Ignore;
}

} // namespace corvane::gui
