// What a file or folder is, as far as its inode, size and times tell: for a
// cache of something read from it (a parse, a listing) that is kept while
// the path stands as it stood.
//
// A change within one tick of the file system's clock can leave the times as
// they were, so a stamp is trusted only when its times lie well before the
// moment the path was read (settled_before): any change after that moment
// then gives later times, and the stamp no longer matches.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <optional>

namespace vk::store {

struct PathStamp {
  dev_t dev = 0;
  ino_t ino = 0;
  off_t size = 0;
  std::int64_t mtime_ns = 0, ctime_ns = 0;
  bool operator==(const PathStamp&) const = default;
};

// None when the path cannot be looked at.
std::optional<PathStamp> stamp_of(const std::filesystem::path& path);
// The wall clock, in nanoseconds since 1970: what file times are written in.
std::int64_t wall_clock_ns();
// Whether both times lie well before `read_at` (wall_clock_ns taken before
// the path was read): beyond the coarsest file-system clock (two seconds).
bool settled_before(const PathStamp& stamp, std::int64_t read_at);

// For tests: moves wall_clock_ns by `ns`, so that a stamp made moments ago
// (its times backdated) counts as settled without waiting.
void set_wall_clock_offset(std::int64_t ns);

}  // namespace vk::store
