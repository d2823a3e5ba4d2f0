#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <QObject>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include "core/store/store_snapshot.h"

namespace corvane::gui {

class StoreWatcher;

// The live list's reading: follows the store on disk and reads it again in
// the background when it changes, one read at a time. A change while a read
// runs is judged against the state that read started from and leads to one
// more read after it, never to a read thrown away for ever; a read that met
// the store in change is read once more, and the next one is shown.
class LiveStore : public QObject {
    Q_OBJECT
  public:
    explicit LiveStore(QObject* parent = nullptr);
    ~LiveStore() override; // waits for a read still running

    // Takes a read made in the foreground (start-up, Refresh, another call
    // sign) as the one shown: its store is followed from now on, in the order
    // of sortKey, and a background read still running is dropped.
    void shown(const StoreSnapshot& snapshot, int32_t sortKey);

    // The waits, shorter in tests (the watcher's settle and periodic look,
    // and the look again at a line still being written).
    void setIntervals(int settleMs, int pollMs, int partialMs);

    // Something the list shows besides the store changed (the journal): the
    // store shown is read again in the background as after a change of its
    // own. Nothing before a store was shown.
    void readAgainSoon();

    bool reading() const { return thread_ != nullptr; }
    // Background reads started so far (for tests and measurements).
    int readsStarted() const { return readsStarted_; }
    StoreWatcher* watcher() const { return watcher_; }

  signals:
    // A background read to take in, in place of the list shown.
    void loaded(std::shared_ptr<corvane::StoreSnapshot> snapshot);

  private:
    void onStoreChanged();
    void startRead();
    void finishRead(const std::shared_ptr<StoreSnapshot>& snapshot, quint64 generation);

    StoreWatcher* watcher_;
    QPointer<QThread> thread_;
    QTimer readAgain_; // one read after the running one, or after a wait
    SnapshotPolicy policy_;
    std::string installFolder_;
    std::string callSign_;
    int32_t sortKey_ = 0;
    std::vector<std::string> shownPaths_;
    bool changedWhileReading_ = false;
    quint64 generation_ = 0; // counts foreground reads: an older background read is dropped
    int settleMs_ = 250;
    int partialMs_ = 500;
    int readsStarted_ = 0;
    bool followed_ = false; // a store was shown
};

} // namespace corvane::gui
