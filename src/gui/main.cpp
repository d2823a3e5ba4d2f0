#include <csignal>
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QSocketNotifier>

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

int terminationPipe[2] = {-1, -1};

extern "C" void onTerminationSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(terminationPipe[1], &byte, 1);
}

// SIGTERM (a logout, a service stop), SIGHUP (the terminal closed) and SIGINT
// end the run the way closing the window does: a running converter is
// stopped, and the buffered activity log still reaches its file.
void closeOnTerminationSignals(QDialog& window) {
    if (::pipe2(terminationPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    auto* notifier = new QSocketNotifier(terminationPipe[0], QSocketNotifier::Read, &window);
    QObject::connect(notifier, &QSocketNotifier::activated, &window, [&window] {
        char byte;
        while (::read(terminationPipe[0], &byte, 1) > 0) {
        }
        // Whatever dialog is open on top, end the whole run.
        corvane::gui::requestQuit();
        window.reject();
    });
    // A signal ignored from the start (`nohup corvane &`) stays ignored.
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        if (std::signal(signal, onTerminationSignal) == SIG_IGN)
            std::signal(signal, SIG_IGN);
}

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
    std::signal(SIGXFSZ, SIG_IGN);
    // --help and --version answer before the window system is reached: they
    // work without a display (over SSH, in a script). A line with Qt's own
    // options is read again once QApplication has taken those out.
    if (printHelpOrVersion(argc, argv))
        return 0;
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
    closeOnTerminationSignals(mainDialog);
    if (mainDialog.initialise() && !corvane::gui::quitRequested())
        mainDialog.exec();

    // Exit has closed the log already; a window closed otherwise ends here,
    // with every line written so far and no "Program stopping".
    corvane::closeActivityLog();
    return 0;
}
