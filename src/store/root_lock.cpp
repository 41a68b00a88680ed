#include "store/root_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>
#include <thread>

#include "store/fs.hpp"
#include "store/paths.hpp"

namespace vk::store {

namespace {

// Exclusive takers wait in turn. The lock file's first 8 bytes count the
// tickets drawn; a taker draws the next one under a short lock of those
// bytes and, until it lets go of the data root, holds the byte of its own
// ticket (from kQueueBase on). It takes the flock only once the byte of the
// ticket before it is free: that taker has let go, given up or died (the
// system drops a dead process's locks). So a process that lets go and comes
// straight back queues behind those already waiting instead of taking the
// lock again before them. The flock is still what excludes: a taker outside
// the queue (shared, or on a read-only data root) is waited for all the same.
constexpr off_t kCounterBytes = 8;
constexpr off_t kQueueBase = 4096;
constexpr std::uint64_t kQueueSlots = std::uint64_t{1} << 30;

struct flock byte_range(short type, off_t start, off_t len) {
  struct flock range;
  std::memset(&range, 0, sizeof range);
  range.l_type = type;
  range.l_whence = SEEK_SET;
  range.l_start = start;
  range.l_len = len;
  return range;
}

off_t slot_of(std::uint64_t ticket) { return kQueueBase + static_cast<off_t>(ticket % kQueueSlots); }

bool set_range(int fd, int cmd, short type, off_t start, off_t len) {
  struct flock range = byte_range(type, start, len);
  while (::fcntl(fd, cmd, &range) != 0)
    if (errno != EINTR) return false;
  return true;
}

// Draws a ticket and holds its byte; the ticket, or none when the file
// cannot take part in the queue.
std::optional<std::uint64_t> draw_ticket(int fd) {
  if (!set_range(fd, F_OFD_SETLKW, F_WRLCK, 0, kCounterBytes)) return std::nullopt;
  unsigned char bytes[kCounterBytes] = {};
  std::uint64_t last = 0;
  if (::pread(fd, bytes, sizeof bytes, 0) == static_cast<ssize_t>(sizeof bytes))
    for (int i = 0; i < kCounterBytes; ++i) last |= std::uint64_t{bytes[i]} << (8 * i);
  const std::uint64_t ticket = last + 1;
  for (int i = 0; i < kCounterBytes; ++i) bytes[i] = static_cast<unsigned char>(ticket >> (8 * i));
  const bool counted = ::pwrite(fd, bytes, sizeof bytes, 0) == static_cast<ssize_t>(sizeof bytes);
  const bool held = counted && set_range(fd, F_OFD_SETLK, F_WRLCK, slot_of(ticket), 1);
  set_range(fd, F_OFD_SETLK, F_UNLCK, 0, kCounterBytes);
  if (!held) return std::nullopt;
  return ticket;
}

// Whether any taker waits in the queue (holds the byte of a ticket): when
// none does, a taker that finds the lock free takes it without a ticket of
// its own, so that an uncontended command neither writes the counter nor
// waits on the queue. One that arrives meanwhile queues behind it as behind
// any holder.
bool queue_empty(int fd) {
  struct flock range = byte_range(F_WRLCK, kQueueBase, static_cast<off_t>(kQueueSlots));
  while (::fcntl(fd, F_OFD_GETLK, &range) != 0)
    if (errno != EINTR) return false;
  return range.l_type == F_UNLCK;
}

// Whether another taker holds the byte of the ticket.
bool slot_taken(int fd, std::uint64_t ticket) {
  struct flock range = byte_range(F_WRLCK, slot_of(ticket), 1);
  while (::fcntl(fd, F_OFD_GETLK, &range) != 0)
    if (errno != EINTR) return false;
  return range.l_type != F_UNLCK;
}

class Pause {
 public:
  explicit Pause(std::chrono::microseconds most) : most_(most) {}
  void operator()() {
    std::this_thread::sleep_for(pause_);
    if (pause_ < most_) pause_ *= 2;
  }

 private:
  std::chrono::microseconds pause_{100};
  std::chrono::microseconds most_;
};

bool read_only_error(int e) { return e == EROFS || e == EACCES || e == EPERM; }

thread_local std::chrono::nanoseconds t_waited{0};

// Adds the time from its making to its end to the thread's wait.
class WaitClock {
 public:
  ~WaitClock() { t_waited += std::chrono::steady_clock::now() - start_; }

 private:
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

}  // namespace

RootLock::RootLock(RootLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }

RootLock::~RootLock() {
  if (fd_ >= 0) ::close(fd_);  // closing the last descriptor releases the flock and the ticket
}

Result<RootLock> lock_data_root(const std::filesystem::path& data_root, RootLock::Mode mode,
                                std::chrono::milliseconds wait) {
  const std::filesystem::path file = data_root / kRootLockFileName;
  // The folders are made only when the file cannot be opened as it is.
  int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) {
    if (auto made = create_private_dirs(data_root); !made) return err(made.error());
    fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  }
  if (fd < 0 && read_only_error(errno)) {
    // A data root that cannot be written still serves reads: the lock is
    // taken through a read-only descriptor, and where there is no lock file
    // to take, nobody can be writing through this folder either.
    const int e = errno;
    fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) return RootLock(-1);
    if (fd < 0) errno = e;
  }
  if (fd < 0) return err("open " + path_text(file) + ": " + os_error_text(errno));
  const WaitClock clock;
  const auto deadline = std::chrono::steady_clock::now() + wait;
  auto busy = [&]() -> Result<RootLock> {
    ::close(fd);
    return err(kDataRootBusy);
  };
  const int op = (mode == RootLock::Mode::Shared ? LOCK_SH : LOCK_EX) | LOCK_NB;
  if (mode == RootLock::Mode::Exclusive && queue_empty(fd) && ::flock(fd, op) == 0) return RootLock(fd);
  if (mode == RootLock::Mode::Exclusive)
    if (auto ticket = draw_ticket(fd)) {
      Pause pause(std::chrono::milliseconds(2));
      while (slot_taken(fd, *ticket - 1)) {
        if (std::chrono::steady_clock::now() >= deadline) return busy();
        pause();
      }
    }
  Pause pause(std::chrono::milliseconds(mode == RootLock::Mode::Shared ? 20 : 1));
  while (::flock(fd, op) != 0) {
    const int e = errno;
    if (e == EINTR) continue;
    if (e != EWOULDBLOCK) {
      ::close(fd);
      return err("lock " + path_text(file) + ": " + os_error_text(e));
    }
    if (std::chrono::steady_clock::now() >= deadline) return busy();
    pause();
  }
  return RootLock(fd);
}

std::chrono::nanoseconds root_lock_waited() { return t_waited; }

}  // namespace vk::store
