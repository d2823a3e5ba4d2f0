#pragma once

#include <string>
#include <vector>

#include <QObject>
#include <QTimer>

#include "core/store/store_load.h"
#include "core/store/store_stamp.h"

class QFileSystemWatcher;

namespace corvane::gui {

// The files and folders whose change means the store has changed: the store's
// files, the folders they lie in (a file replaced by a rename shows there),
// and Pat's mailbox with its folders.
std::vector<std::string> storeWatchPaths(const StoreLoad& load);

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
};

} // namespace corvane::gui
