#include "gui/shell/document_opener.h"

#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace corvane::gui {

namespace {

// The first word of a command line, honouring double quotes as desktop
// entries and $BROWSER use them.
QString firstWord(const QString& commandLine) {
    const QString line = commandLine.trimmed();
    if (line.startsWith(QLatin1Char('"'))) {
        const qsizetype close = line.indexOf(QLatin1Char('"'), 1);
        return close < 0 ? QString() : line.mid(1, close - 1);
    }
    return line.section(QLatin1Char(' '), 0, 0);
}

// An executable for a program name or path; empty when there is none.
QString executable(const QString& program) {
    if (program.isEmpty())
        return {};
    if (program.contains(QLatin1Char('/'))) {
        const QFileInfo info(program);
        return info.isFile() && info.isExecutable() ? info.absoluteFilePath() : QString();
    }
    return QStandardPaths::findExecutable(program);
}

// The first line a helper program prints, or empty when it is missing or slow.
QString outputOf(const QString& program, const QStringList& args) {
    const QString path = QStandardPaths::findExecutable(program);
    if (path.isEmpty())
        return {};
    QProcess process;
    process.start(path, args);
    if (!process.waitForFinished(3000)) {
        process.kill();
        process.waitForFinished(1000);
        return {};
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return {};
    return QString::fromLocal8Bit(process.readAllStandardOutput())
        .section(QLatin1Char('\n'), 0, 0)
        .trimmed();
}

QString programOfDesktopFile(const QString& desktopFile) {
    if (desktopFile.isEmpty() || desktopFile.contains(QLatin1Char('/')))
        return {};
    const QString path = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, desktopFile);
    if (path.isEmpty())
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return executable(programOfDesktopEntry(QString::fromUtf8(file.read(256 * 1024))));
}

#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
// Whether the desktop has a program for the file: the desktop services start
// xdg-open and report success even when it then finds no handler, so ask the
// MIME database first. Where it cannot be asked, trust the desktop.
bool desktopHasHandler(const QString& path) {
    if (desktopOpener().isEmpty())
        return false;
    const QString type = outputOf(QStringLiteral("xdg-mime"),
                                  {QStringLiteral("query"), QStringLiteral("filetype"), path});
    if (type.isEmpty())
        return true;
    return !outputOf(QStringLiteral("xdg-mime"),
                     {QStringLiteral("query"), QStringLiteral("default"), type})
                .isEmpty();
}
#endif

} // namespace

bool startWatched(const QString& program, const QStringList& args, int watchMs) {
    if (program.isEmpty())
        return false;
    // Not parented: a viewer still running when Corvane ends is not stopped.
    auto* process = new QProcess;
    process->setProgram(program);
    process->setArguments(args);
    process->setStandardInputFile(QProcess::nullDevice());
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->start();
    if (!process->waitForStarted(5000)) {
        delete process;
        return false;
    }
    if (process->waitForFinished(watchMs)) {
        const bool succeeded =
            process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
        delete process;
        return succeeded;
    }
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    return true;
}

QString desktopOpener() {
    return QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
}

QString programOfDesktopEntry(const QString& contents) {
    bool inEntryGroup = false;
    const QStringList lines = contents.split(QLatin1Char('\n'));
    for (QString line : lines) {
        line = line.trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inEntryGroup = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        if (!inEntryGroup || !line.startsWith(QLatin1String("Exec")))
            continue;
        const QString key = line.section(QLatin1Char('='), 0, 0).trimmed();
        if (key != QLatin1String("Exec"))
            continue;
        const QString program = firstWord(line.section(QLatin1Char('='), 1));
        // A bare field code ("%u") is no program.
        return program.startsWith(QLatin1Char('%')) ? QString() : program;
    }
    return {};
}

QString findWebBrowser() {
    const QString fromEnvironment = qEnvironmentVariable("BROWSER");
    for (const QString& entry : fromEnvironment.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        const QString program = executable(firstWord(entry));
        if (!program.isEmpty())
            return program;
    }
    for (const QString& desktopFile :
         {outputOf(QStringLiteral("xdg-settings"),
                   {QStringLiteral("get"), QStringLiteral("default-web-browser")}),
          outputOf(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"),
                                                QStringLiteral("text/html")})}) {
        const QString program = programOfDesktopFile(desktopFile);
        if (!program.isEmpty())
            return program;
    }
    for (const QString& name :
         {QStringLiteral("x-www-browser"), QStringLiteral("sensible-browser")}) {
        const QString program = executable(name);
        if (!program.isEmpty())
            return program;
    }
    return {};
}

DocumentOpener::DocumentOpener()
    : DocumentOpener(
          Platform{[](const QString& path) {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
                       // xdg-open's exit status says whether a handler took the file.
                       return desktopHasHandler(path) && startWatched(desktopOpener(), {path});
#else
                       return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
#endif
                   },
                   &findWebBrowser,
                   // An argument vector, never a shell: the path is one argument whatever it holds.
                   [](const QString& program, const QString& path) {
                       return startWatched(program, {path});
                   }}) {
}

DocumentOpener::DocumentOpener(Platform platform) : platform_(std::move(platform)) {}

bool DocumentOpener::open(const QString& path) {
    if (platform_.openWithDesktop(path))
        return true;
    // Looked up again every time: a browser may have come or gone.
    viewer_ = platform_.findBrowser();
    return !viewer_.isEmpty() && platform_.startProgram(viewer_, path);
}

} // namespace corvane::gui
