#pragma once

#include <QLockFile>
#include <QString>

class QWidget;

namespace corvane::gui {

// One window per program folder: the lock file "corvane.lock" there, held
// for the whole run. A lock left behind by a program that has ended (a
// crash, a power cut) is taken over without a word.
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
    QLockFile lock_;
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
