#include <QApplication>

#include "main/main_dialog.h"
#include "main/program_icon.h"
#include "reports/activity_log.h"
#include "settings/program_folder.h"
#include "settings/program_settings.h"
#include "version.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Corvane"));
    QApplication::setApplicationVersion(QString::fromLatin1(corvane::kVersionText));
    QApplication::setDesktopFileName(QStringLiteral("corvane"));
    QApplication::setWindowIcon(corvane::gui::programIcon());

    // The program's one settings record; the program folder comes first,
    // since every file of the run is found from it.
    corvane::ProgramSettings settings;
    settings.programFolder = corvane::resolveProgramFolder();

    corvane::gui::CMainDialog mainDialog(settings);
    if (mainDialog.initialise()) mainDialog.exec();

    // Exit has closed the log already; a window closed otherwise ends here,
    // with every line written so far and no "Program stopping".
    corvane::closeActivityLog();
    return 0;
}
