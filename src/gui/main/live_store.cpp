#include "gui/main/live_store.h"

#include <utility>

#include <QDateTime>
#include <QMetaObject>
#include <QThread>

#include "gui/main/store_watcher.h"

namespace corvane::gui {

LiveStore::LiveStore(QObject* parent) : QObject(parent), watcher_(new StoreWatcher(this)) {
    readAgain_.setSingleShot(true);
    connect(&readAgain_, &QTimer::timeout, this, &LiveStore::startRead);
    connect(watcher_, &StoreWatcher::storeChanged, this, &LiveStore::onStoreChanged);
}

LiveStore::~LiveStore() {
    // A read still running holds nothing of ours but must end first.
    if (thread_ != nullptr)
        thread_->wait();
}

void LiveStore::setIntervals(int settleMs, int pollMs, int partialMs) {
    watcher_->setIntervals(settleMs, pollMs);
    settleMs_ = settleMs;
    partialMs_ = partialMs;
}

void LiveStore::shown(const StoreSnapshot& snapshot, int32_t sortKey) {
    ++generation_;
    readAgain_.stop();
    changedWhileReading_ = false;
    policy_.reset();
    followed_ = true;
    installFolder_ = snapshot.installFolder;
    callSign_ = snapshot.callSign;
    sortKey_ = sortKey;
    shownPaths_ = snapshot.watchPaths;
    watcher_->watch(snapshot.watchPaths, snapshot.stamp);
    // A store that could not be read is tried at every periodic look.
    watcher_->setRetryEachLook(snapshot.load.status == StoreStatus::Unreadable);
}

void LiveStore::readAgainSoon() {
    if (followed_)
        onStoreChanged();
}

void LiveStore::onStoreChanged() {
    if (thread_ != nullptr) {
        // The watcher compares with the state the running read started from:
        // this change is newer than that read, so one more read follows it.
        changedWhileReading_ = true;
        return;
    }
    if (!readAgain_.isActive())
        startRead();
}

void LiveStore::startRead() {
    if (thread_ != nullptr) {
        changedWhileReading_ = true;
        return;
    }
    ++readsStarted_;
    changedWhileReading_ = false;
    const std::vector<std::string> paths = shownPaths_;
    // From now on a change means a change since this read began.
    watcher_->watch(paths, stampStore(paths));
    auto snapshot = std::make_shared<StoreSnapshot>();
    const std::string installFolder = installFolder_;
    const std::string callSign = callSign_;
    const int32_t sortKey = sortKey_;
    const quint64 generation = generation_;
    // Read away from the window, which stays usable meanwhile (a large Pat
    // mailbox takes seconds); the result comes back through the event loop.
    QThread* thread =
        QThread::create([this, snapshot, installFolder, callSign, sortKey, paths, generation] {
            *snapshot = readStoreSnapshot(installFolder, callSign, sortKey, paths);
            QMetaObject::invokeMethod(
                this, [this, snapshot, generation] { finishRead(snapshot, generation); },
                Qt::QueuedConnection);
        });
    thread_ = thread;
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
}

void LiveStore::finishRead(const std::shared_ptr<StoreSnapshot>& snapshot, quint64 generation) {
    if (thread_ != nullptr)
        thread_->wait();
    thread_ = nullptr;
    const bool again = std::exchange(changedWhileReading_, false);
    // A foreground read since: that one stands.
    if (generation != generation_)
        return;
    switch (policy_.judge(*snapshot, QDateTime::currentMSecsSinceEpoch())) {
    case SnapshotVerdict::ReadAgain:
        readAgain_.start(settleMs_);
        return;
    case SnapshotVerdict::Wait:
        readAgain_.start(partialMs_);
        return;
    case SnapshotVerdict::Show:
        break;
    }
    shownPaths_ = snapshot->watchPaths;
    watcher_->watch(snapshot->watchPaths, snapshot->stamp);
    watcher_->setRetryEachLook(snapshot->load.status == StoreStatus::Unreadable);
    emit loaded(snapshot);
    // Changed since this read began: once more (and only once per change).
    if (again)
        watcher_->checkSoon();
}

} // namespace corvane::gui
