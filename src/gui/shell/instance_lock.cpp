/*
 * Keeps a second run off a program folder in use, unless the user insists, and lets the start that
 * gives way bring the running window forward. claimProgramFolder tries the lock and asks the user
 * when another process holds it; on quitting it leaves a request file in the folder. In the
 * running process, the watcher set up by raiseOnRequest notices that file, removes it and raises
 * the window.
 */
#include "gui/shell/instance_lock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QPointer>
#include <QWidget>

#include "gui/shell/ui_services.h"

namespace corvane::gui {

namespace {

// The texts of this file are translated in this context.
struct InstanceLockText {
    Q_DECLARE_TR_FUNCTIONS(InstanceLockText)
};

QString raiseRequestPath(const QString& programFolder) {
    return QDir(programFolder).filePath(QStringLiteral("corvane.raise"));
}

} // namespace

// lock_ is built from path_, which works because path_ is declared first in the class.
ProgramFolderLock::ProgramFolderLock(const QString& programFolder)
    : path_(QDir(programFolder).filePath(QStringLiteral("corvane.lock"))),
      lock_(path_.toStdString()) {}

ProgramFolderLock::Outcome ProgramFolderLock::tryLock() {
    switch (lock_.tryLock()) {
    case InstanceLock::Outcome::Locked:
        return Outcome::Locked;
    case InstanceLock::Outcome::HeldByOther:
        return Outcome::HeldByOther;
    case InstanceLock::Outcome::Unavailable:
        break;
    }
    return Outcome::Unavailable;
}

qint64 ProgramFolderLock::holderProcess() const {
    return lock_.holderProcess();
}

bool claimProgramFolder(ProgramFolderLock& lock, QWidget* parent) {
    // Unavailable passes here too, so true does not prove that the lock is held.
    if (lock.tryLock() != ProgramFolderLock::Outcome::HeldByOther)
        return true;
    const qint64 holder = lock.holderProcess();
    const QString folder = QDir::toNativeSeparators(QFileInfo(lock.path()).absolutePath());
    const QString who = holder > 0
                            ? InstanceLockText::tr("Another Corvane (process %1)").arg(holder)
                            : InstanceLockText::tr("Another Corvane");
    const QMessageBox::StandardButton answer = UiServices::instance().askQuestion(
        parent, QMessageBox::Warning, InstanceLockText::tr("Corvane is already running"),
        InstanceLockText::tr(
            "%1 is running on the program folder %2. Two at once write over each "
            "other's activity log and settings.\n\nQuit this one and use the window "
            "already open, or go on anyway?")
            .arg(who, folder),
        {{QMessageBox::Ignore, InstanceLockText::tr("Go on")},
         {QMessageBox::Close, InstanceLockText::tr("Quit")}},
        QMessageBox::Close);
    // Going on returns true without the lock; any other answer counts as quitting.
    if (answer == QMessageBox::Ignore)
        return true;
    // New only: an existing file (a request not yet seen, or anything else
    // standing there) is left as it is.
    QFile request(raiseRequestPath(QFileInfo(lock.path()).absolutePath()));
    if (request.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        request.close();
    return false;
}

void raiseOnRequest(QWidget* window, const QString& programFolder) {
    const QString request = raiseRequestPath(programFolder);
    // The folder is watched, not the request file, which normally does not exist yet. The window
    // owns the watcher.
    auto* watcher = new QFileSystemWatcher(QStringList{programFolder}, window);
    const QPointer<QWidget> target(window);
    QObject::connect(watcher, &QFileSystemWatcher::directoryChanged, window, [target, request] {
        const QFileInfo info(request);
        // The signal comes for other changes in the folder too. exists() follows links, so a
        // dangling link needs its own test.
        if (!info.exists() && !info.isSymLink())
            return;
        // Removed before the visibility test, since a leftover file would make the next NewOnly
        // open fail. The removal may signal again; that call finds nothing and returns.
        QFile::remove(request);
        if (target == nullptr || !target->isVisible())
            return;
        // Only the minimized bit is cleared, so a window minimized from maximized comes back
        // maximized.
        target->setWindowState((target->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
        target->raise();
        target->activateWindow();
    });
}

} // namespace corvane::gui
