#pragma once

#include <QString>

#include "core/io/instance_lock.h"

class QWidget;

namespace corvane::gui {

// One window per program folder: the lock file "corvane.lock" there, held
// for the whole run (core/io's InstanceLock: the system drops it when the
// holder ends, so a lock file left by a crash or a power cut is taken over
// without a word).
class ProgramFolderLock {
  public:
    explicit ProgramFolderLock(const QString& programFolder);

    enum class Outcome { Locked, HeldByOther, Unavailable };
    Outcome tryLock();

    // The process that holds the lock, when another one does (0 if unknown).
    qint64 holderProcess() const;
    const QString& path() const { return path_; }

  private:
    QString path_;
    InstanceLock lock_;
};

// Takes the lock; when another Corvane holds it, tells the user and asks
// whether to quit or go on. false when the user chose to quit; the window
// already running is then asked to come forward. A folder where no lock can
// be made (read-only) does not stop the run.
bool claimProgramFolder(ProgramFolderLock& lock, QWidget* parent);

// The window of a run brought forward (shown, raised and activated) whenever
// a later start on the same program folder quits in its favour. The request
// is the empty file "corvane.raise" in the program folder, made only where
// nothing stands yet (never through a link), and removed when seen.
void raiseOnRequest(QWidget* window, const QString& programFolder);

} // namespace corvane::gui
