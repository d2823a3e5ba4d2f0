#pragma once

#include <string>
#include <vector>

#include <QObject>
#include <QTimer>

#include "core/store/store_snapshot.h"
#include "core/store/store_stamp.h"

class QFileSystemWatcher;

namespace corvane::gui {

// Tells when the message store on disk differs from the one last read. The
// system's file notifications start a short wait (changes come in bursts:
// a file written in pieces, or written and then renamed into place); a
// periodic look at the stamps catches what the notifications miss (a watch
// lost when its file was replaced, a folder made after the watch began).
class StoreWatcher : public QObject {
    Q_OBJECT
  public:
    explicit StoreWatcher(QObject* parent = nullptr);

    // Watches paths; readStamp is their stamp when the list on screen was read.
    void watch(const std::vector<std::string>& paths, const StoreStamp& readStamp);
    const std::vector<std::string>& paths() const { return paths_; }
    const StoreStamp& readStamp() const { return readStamp_; }

    // Looks again after the usual wait (a read that met a store in change).
    void checkSoon();

    // Every periodic look reports a change, whatever the stamps say: a store
    // that could not be read is tried again (a permission given back changes
    // no time a stamp holds).
    void setRetryEachLook(bool retry) { retryEachLook_ = retry; }

    // The waits, shorter in tests.
    void setIntervals(int settleMs, int pollMs);

    static constexpr int kSettleMs = 250;
    static constexpr int kPollMs = 2000;

  signals:
    // The store differs from the last read; emitted again at the next change
    // or look for as long as nobody reads it.
    void storeChanged();

  private:
    void rewatch();
    void check();

    QFileSystemWatcher* watcher_;
    QTimer settle_;
    QTimer poll_;
    std::vector<std::string> paths_;
    StoreStamp readStamp_;
    bool retryEachLook_ = false;
};

} // namespace corvane::gui
