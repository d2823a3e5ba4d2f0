#include <cstdio>

#include <QApplication>
#include <QStringList>

#include "core/io/console.h"
#include "core/io/host_system.h"
#include "core/io/termination_request.h"
#include "core/log/activity_log.h"
#include "core/settings/program_folder.h"
#include "core/settings/program_settings.h"
#include "gui/main/main_dialog.h"
#include "gui/shell/command_line.h"
#include "gui/shell/instance_lock.h"
#include "gui/shell/quit_request.h"
#include "gui/widgets/program_icon.h"
#include "version.h"

namespace {

void printHelpOrVersion(const corvane::gui::GuiCommandLine& commandLine) {
    if (commandLine.help)
        std::fputs(corvane::gui::guiUsageText().toLocal8Bit().constData(), stdout);
    else
        std::printf("corvane %s\n", corvane::kVersionText);
}

bool printHelpOrVersion(int argc, char* argv[]) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const corvane::gui::GuiCommandLine commandLine = corvane::gui::parseGuiCommandLine(arguments);
    if (!commandLine.error.isEmpty() || (!commandLine.help && !commandLine.version))
        return false;
    printHelpOrVersion(commandLine);
    return true;
}

} // namespace

int main(int argc, char* argv[]) {
    // A write beyond the file-size limit (ulimit -f) then fails with "File too
    // large" and is reported, instead of ending the program without a word.
    corvane::prepareStandardStreams();
    // --help and --version answer before the window system is reached: they
    // work without a display (over SSH, in a script). A line with Qt's own
    // options is read again once QApplication has taken those out.
    if (printHelpOrVersion(argc, argv))
        return 0;
    // Under Wine the system's font engine leaves the text of edit fields
    // blank (labels and lists are drawn): Qt's own FreeType engine draws
    // them, unless the user chose the platform's options.
    if (corvane::runningUnderWine() && !qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "windows:fontengine=freetype");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Corvane"));
    QApplication::setApplicationVersion(QString::fromLatin1(corvane::kVersionText));
    QApplication::setDesktopFileName(QStringLiteral("corvane"));
    QApplication::setWindowIcon(corvane::gui::programIcon());

    const corvane::gui::GuiCommandLine commandLine =
        corvane::gui::parseGuiCommandLine(QApplication::arguments());
    if (!commandLine.error.isEmpty()) {
        std::fprintf(stderr, "corvane: %s\n%s", commandLine.error.toLocal8Bit().constData(),
                     corvane::gui::guiUsageText().toLocal8Bit().constData());
        return 2;
    }
    if (commandLine.help || commandLine.version) {
        printHelpOrVersion(commandLine);
        return 0;
    }

    // The program's one settings record; the program folder comes first,
    // since every file of the run is found from it.
    corvane::ProgramSettings settings;
    settings.programFolder = corvane::resolveProgramFolder(commandLine.home.toStdString());

    // One window per program folder: a second would rewrite the first one's
    // activity log and settings. The lock lasts until the program ends.
    corvane::gui::ProgramFolderLock lock(QString::fromStdString(settings.programFolder));
    if (!corvane::gui::claimProgramFolder(lock, nullptr))
        return 0;

    corvane::gui::CMainDialog mainDialog(settings);
    // A termination request (a logout, a service stop, the terminal or
    // console closed, Ctrl+C) ends the run the way closing the window does:
    // a running converter is stopped, and the buffered activity log still
    // reaches its file. Whatever dialog is open on top, the whole run ends.
    const corvane::TerminationWatch terminationWatch([&mainDialog] {
        QMetaObject::invokeMethod(
            &mainDialog,
            [&mainDialog] {
                corvane::gui::requestQuit();
                mainDialog.reject();
            },
            Qt::QueuedConnection);
    });
    if (mainDialog.initialise() && !corvane::gui::quitRequested())
        mainDialog.exec();

    // Exit has closed the log already; a window closed otherwise ends here,
    // with every line written so far and no "Program stopping".
    corvane::closeActivityLog();
    return 0;
}
