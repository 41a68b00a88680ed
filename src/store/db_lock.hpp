// DB_LOCK: the one process-wide lock over collection file access, with a
// poisoned flag. A fault (an exception) that leaves a holder while it holds
// the lock poisons it for the rest of the process; from then on every taker
// is refused with "database lock poisoned". Not reentrant.
#pragma once

#include <mutex>

#include "core/result.hpp"

namespace vk::store {

inline constexpr const char* kDbLockPoisoned = "database lock poisoned";

class DbLockGuard {
 public:
  DbLockGuard(DbLockGuard&& other) noexcept;
  DbLockGuard(const DbLockGuard&) = delete;
  DbLockGuard& operator=(const DbLockGuard&) = delete;
  DbLockGuard& operator=(DbLockGuard&&) = delete;
  // Poisons the lock when it is left by an exception.
  ~DbLockGuard();

 private:
  friend Result<DbLockGuard> lock_db();
  explicit DbLockGuard(std::unique_lock<std::mutex> lock);
  std::unique_lock<std::mutex> lock_;
  int uncaught_ = 0;
};

// Waits for DB_LOCK; "database lock poisoned" once it is poisoned.
Result<DbLockGuard> lock_db();

}  // namespace vk::store
