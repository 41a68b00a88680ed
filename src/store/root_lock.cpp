#include "store/root_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

#include "store/fs.hpp"
#include "store/paths.hpp"

namespace vk::store {

RootLock::RootLock(RootLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }

RootLock::~RootLock() {
  if (fd_ >= 0) ::close(fd_);  // closing the last descriptor releases the flock
}

Result<RootLock> lock_data_root(const std::filesystem::path& data_root, RootLock::Mode mode,
                                std::chrono::milliseconds wait) {
  if (auto made = create_private_dirs(data_root); !made) return err(made.error());
  const std::filesystem::path file = data_root / kRootLockFileName;
  int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return err("open " + path_text(file) + ": " + os_error_text(errno));
  const int op = (mode == RootLock::Mode::Shared ? LOCK_SH : LOCK_EX) | LOCK_NB;
  const auto deadline = std::chrono::steady_clock::now() + wait;
  auto pause = std::chrono::microseconds(200);
  while (::flock(fd, op) != 0) {
    const int e = errno;
    if (e == EINTR) continue;
    if (e != EWOULDBLOCK || std::chrono::steady_clock::now() >= deadline) {
      ::close(fd);
      if (e == EWOULDBLOCK) return err(kDataRootBusy);
      return err("lock " + path_text(file) + ": " + os_error_text(e));
    }
    std::this_thread::sleep_for(pause);
    if (pause < std::chrono::milliseconds(20)) pause *= 2;
  }
  return RootLock(fd);
}

}  // namespace vk::store
