/*
 * Compares the stamp of the watched paths with the one from the last read and emits storeChanged
 * when they differ. Notifications start settle_, poll_ repeats on its own once watch() was called,
 * and both end in check(). watch() has to be called again after each read, since check() does not
 * update readStamp_ itself.
 */
#include "gui/main/store_watcher.h"

#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QStringList>

namespace corvane::gui {

StoreWatcher::StoreWatcher(QObject* parent)
    : QObject(parent), watcher_(new QFileSystemWatcher(this)) {
    settle_.setSingleShot(true);
    settle_.setInterval(kSettleMs);
    poll_.setInterval(kPollMs);
    // start() on a running timer begins the wait anew: with a wait of 250 ms, changes at 0, 100
    // and 200 ms lead to one look at 450 ms.
    connect(watcher_, &QFileSystemWatcher::fileChanged, this, [this] { settle_.start(); });
    connect(watcher_, &QFileSystemWatcher::directoryChanged, this, [this] { settle_.start(); });
    connect(&settle_, &QTimer::timeout, this, &StoreWatcher::check);
    connect(&poll_, &QTimer::timeout, this, &StoreWatcher::check);
}

void StoreWatcher::watch(const std::vector<std::string>& paths, const StoreStamp& readStamp) {
    if (paths != paths_) {
        const QStringList old = watcher_->files() + watcher_->directories();
        if (!old.isEmpty())
            watcher_->removePaths(old);
        paths_ = paths;
    }
    readStamp_ = readStamp;
    rewatch();
    poll_.start();
}

void StoreWatcher::rewatch() {
    // A watch ends with its file (replaced by a rename, deleted): add again
    // whatever is there now.
    QStringList missing;
    const QStringList watched = watcher_->files() + watcher_->directories();
    for (const std::string& path : paths_) {
        const QString name = QString::fromStdString(path);
        if (!watched.contains(name) && QFileInfo::exists(name))
            missing.append(name);
    }
    if (!missing.isEmpty())
        watcher_->addPaths(missing);
}

void StoreWatcher::setIntervals(int settleMs, int pollMs) {
    settle_.setInterval(settleMs);
    poll_.setInterval(pollMs);
}

void StoreWatcher::checkSoon() {
    settle_.start();
}

void StoreWatcher::check() {
    // Watches are renewed before the stamp is taken, so a change between the two steps shows in
    // the stamp and a later one reaches the watch.
    rewatch();
    if (paths_.empty())
        return;
    if (retryEachLook_ || stampStore(paths_) != readStamp_)
        emit storeChanged();
}

} // namespace corvane::gui
