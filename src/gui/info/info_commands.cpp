/*
 * Carries out the information commands: two run a modal dialog from the stack, the third finds the
 * help document and hands it to the desktop. The search builds a list of candidate paths first,
 * then takes the first one that is a file.
 */
#include "gui/info/info_commands.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "core/settings/program_folder.h"
#include "gui/info/about_dialog.h"
#include "gui/info/program_info_dialog.h"
#include "gui/shell/open_or_explain.h"
#include "gui/shell/ui_services.h"

namespace corvane::gui {

namespace {

// The texts of this file are translated in this context.
struct InfoCommandsText {
    Q_DECLARE_TR_FUNCTIONS(InfoCommandsText)
};

const QString kHelpDocument = QStringLiteral("Corvane.pdf");

} // namespace

void showProgramInformation(QWidget* /*mainWindow*/) {
    // Parentless, as the main window runs it: centred on the screen.
    CProgramInfoDialog dialog;
    dialog.exec();
}

void showAboutBox(QWidget* /*mainWindow*/) {
    CAboutDialog dialog;
    dialog.exec();
}

QStringList helpDocumentCandidates(const ProgramSettings& settings) {
    QStringList candidates;
    auto add = [&candidates](const QString& path) {
        // Duplicates are found on the cleaned form. With the executable in /usr/bin,
        // "/usr/bin/../share/doc/corvane/Corvane.pdf" cleans to the same path as the last
        // candidate and is listed once.
        const QString clean = QDir::cleanPath(path);
        if (!path.isEmpty() && !candidates.contains(clean))
            candidates.append(clean);
    };
    // Joined without a separator, so programFolder has to end with its own slash.
    add(QString::fromStdString(settings.programFolder) + kHelpDocument);
    // applicationDirPath() needs an application object; without one the core's function gives the
    // folder, so the list can be built either way.
    const QString executableFolder = QCoreApplication::instance() != nullptr
                                         ? QCoreApplication::applicationDirPath()
                                         : QString::fromStdString(corvane::executableFolder());
    add(executableFolder + QLatin1Char('/') + kHelpDocument);
    add(executableFolder + QStringLiteral("/../share/doc/corvane/") + kHelpDocument);
    add(QStringLiteral("/usr/share/doc/corvane/") + kHelpDocument);
    return candidates;
}

void openHelpDocument(QWidget* mainWindow, const ProgramSettings& settings) {
    for (const QString& candidate : helpDocumentCandidates(settings)) {
        if (QFileInfo(candidate).isFile()) {
            openDocumentOrExplain(
                mainWindow, candidate, InfoCommandsText::tr("Open failure"),
                InfoCommandsText::tr("No program was found to open the help file %1. Install a PDF "
                                     "viewer, or open the file from its folder.")
                    .arg(candidate));
            // The first file found ends the search, even if no viewer could open it: that case has
            // its own message, and the one below is for a missing file.
            return;
        }
    }
    // Names only the path in the program folder, though every candidate was tried.
    UiServices::instance().showMessage(
        mainWindow, QMessageBox::Critical, InfoCommandsText::tr("Open failure"),
        InfoCommandsText::tr("Unable to open the help file: %1")
            .arg(QString::fromStdString(settings.programFolder) + kHelpDocument),
        InfoCommandsText::tr("The help document comes with Corvane: install the program again to "
                             "get it back."));
}

} // namespace corvane::gui
