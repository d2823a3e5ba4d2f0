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
// whether to quit or go on. false when the user chose to quit. A folder where
// no lock can be made (read-only) does not stop the run.
bool claimProgramFolder(ProgramFolderLock& lock, QWidget* parent);

} // namespace corvane::gui
