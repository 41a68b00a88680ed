// The data root's cross-process lock: an advisory lock (flock) on the file
// "varkona.lock" in the data root. The command dispatcher takes it for the
// whole run of every command (read, change, write), so two processes on one
// data root (the app, varkona-cmd, varkona-run, a script) never interleave
// their read-modify-write cycles. A taker that waits longer than the limit
// gets "Data root is busy" and must change nothing.
//
// Exclusive takers are served in the order they come (a queue of tickets
// kept in the same file), so that no process waits while others take the
// lock again and again; one that finds nobody queued and the lock free
// takes it at once, drawing no ticket. On a data root that cannot be written the lock is
// taken through a read-only descriptor (or, with no lock file there, not at
// all), so reads still work; writes then fail in the store.
//
// flock locks belong to the open file: each RootLock opens the file afresh,
// so two takers in one process exclude each other too. Not reentrant.
#pragma once

#include <chrono>
#include <filesystem>

#include "core/result.hpp"

namespace vk::store {

inline constexpr const char* kDataRootBusy = "Data root is busy";
inline constexpr const char* kRootLockFileName = "varkona.lock";
inline constexpr std::chrono::milliseconds kRootLockWait{10000};

class RootLock {
 public:
  enum class Mode { Shared, Exclusive };
  RootLock(RootLock&& other) noexcept;
  RootLock(const RootLock&) = delete;
  RootLock& operator=(const RootLock&) = delete;
  RootLock& operator=(RootLock&&) = delete;
  ~RootLock();  // releases the lock

 private:
  friend Result<RootLock> lock_data_root(const std::filesystem::path&, Mode, std::chrono::milliseconds);
  explicit RootLock(int fd) : fd_(fd) {}
  int fd_ = -1;
};

// Waits up to `wait` for the lock; "Data root is busy" after that, the
// operating system's text when the lock file cannot be opened.
Result<RootLock> lock_data_root(const std::filesystem::path& data_root, RootLock::Mode mode = RootLock::Mode::Exclusive,
                                std::chrono::milliseconds wait = kRootLockWait);

// How long the calling thread has waited for the lock in all, through
// every lock_data_root it made: the difference across a command is how long
// other holders kept it waiting.
std::chrono::nanoseconds root_lock_waited();

}  // namespace vk::store
