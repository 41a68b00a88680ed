/*
 * Takes one process-wide mutex and returns it inside a guard, whose destructor sets the flag that
 * later calls of lock_db check.
 */
#include "store/db_lock.hpp"

#include <exception>

namespace vk::store {

namespace {

std::mutex g_db_lock;
bool g_poisoned = false;  // guarded by g_db_lock

}  // namespace

DbLockGuard::DbLockGuard(std::unique_lock<std::mutex> lock)
    : lock_(std::move(lock)), uncaught_(std::uncaught_exceptions()) {}

DbLockGuard::DbLockGuard(DbLockGuard&& other) noexcept
    : lock_(std::move(other.lock_)), uncaught_(other.uncaught_) {}

DbLockGuard::~DbLockGuard() {
  // This body runs before lock_ is destroyed, so the flag is written under the mutex; a moved-from
  // guard owns nothing and skips it.
  if (lock_.owns_lock() && std::uncaught_exceptions() > uncaught_) g_poisoned = true;
}

Result<DbLockGuard> lock_db() {
  std::unique_lock<std::mutex> lock(g_db_lock);
  if (g_poisoned) return err(kDbLockPoisoned);
  return DbLockGuard(std::move(lock));
}

}  // namespace vk::store
