#pragma once

#include <cstdint>
#include <string>

namespace corvane {

// A lock on a file that one process at a time holds: the guard against two
// Corvanes writing the same program folder. The system drops it when the
// holder ends, however it ends, so a crashed run leaves no stale lock.
class InstanceLock {
  public:
    enum class Outcome { Locked, HeldByOther, Unavailable };

    explicit InstanceLock(std::string path);
    ~InstanceLock(); // releases the lock
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // Takes the lock without waiting. Unavailable (with reason()) when the
    // file cannot be opened at all.
    Outcome tryLock();
    void unlock();
    bool locked() const { return handle_ != -1; }
    // The process id the holder wrote into the file, 0 when unknown.
    long holderProcess() const;
    const std::string& path() const { return path_; }
    const std::string& reason() const { return reason_; }

  private:
    std::string path_;
    std::string reason_;
    std::intptr_t handle_ = -1;
};

} // namespace corvane
