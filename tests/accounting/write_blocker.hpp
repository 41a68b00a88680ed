// Makes a folder refuse new files for the length of a test (read-only mode,
// and the immutable flag where the file system and privileges allow it), so
// that reads still work while every write fails.
#pragma once

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace vk::testing {

class WriteBlocker {
 public:
  explicit WriteBlocker(std::filesystem::path dir) : dir_(std::move(dir)) {
    std::filesystem::permissions(dir_, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    set_immutable(true);
  }
  ~WriteBlocker() {
    set_immutable(false);
    std::filesystem::permissions(dir_, std::filesystem::perms::owner_all);
  }
  // Whether a new file really cannot be made (false: the test cannot run here).
  bool effective() const {
    auto probe = dir_ / "probe";
    bool made = static_cast<bool>(std::ofstream(probe));
    if (made) std::filesystem::remove(probe);
    return !made;
  }

 private:
  void set_immutable(bool on) {
    // A folder (no new file in it), or a single file (no write to it).
    int fd = ::open(dir_.c_str(), O_RDONLY | (std::filesystem::is_directory(dir_) ? O_DIRECTORY : 0));
    if (fd < 0) return;
    int flags = 0;
    if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
      flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
      (void)::ioctl(fd, FS_IOC_SETFLAGS, &flags);
    }
    ::close(fd);
  }

  std::filesystem::path dir_;
};

}  // namespace vk::testing
