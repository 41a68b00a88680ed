/*
 * Takes a path's identity, size and times from stat, and judges whether those times are old enough
 * to rely on.
 */
#include "store/stamp.hpp"

#include <sys/stat.h>

#include <atomic>
#include <chrono>

namespace vk::store {

namespace {

constexpr std::int64_t kSettledNs = 5'000'000'000;
std::atomic<std::int64_t> g_offset_ns{0};

std::int64_t ns_of(const struct timespec& t) { return std::int64_t{t.tv_sec} * 1'000'000'000 + t.tv_nsec; }

}  // namespace

std::optional<PathStamp> stamp_of(const std::filesystem::path& path) {
  struct stat st;
  // stat follows symbolic links, so the stamp describes the target.
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return PathStamp{st.st_dev, st.st_ino, st.st_size, ns_of(st.st_mtim), ns_of(st.st_ctim)};
}

std::int64_t wall_clock_ns() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
             .count() +
         g_offset_ns.load();
}

void set_wall_clock_offset(std::int64_t ns) { g_offset_ns.store(ns); }

bool settled_before(const PathStamp& stamp, std::int64_t read_at) {
  // Strict on both times: with read_at at 100 s, 94 s passes and exactly 95 s does not.
  return stamp.mtime_ns < read_at - kSettledNs && stamp.ctime_ns < read_at - kSettledNs;
}

}  // namespace vk::store
