#include "store/fs.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "store/paths.hpp"

namespace vk::store {

namespace {

bool is_dir(const std::filesystem::path& p) {
  struct stat st;
  return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

int make_dirs(const std::filesystem::path& dir) {
  if (dir.empty()) return ENOENT;
  if (::mkdir(dir.c_str(), 0700) == 0) return 0;
  int e = errno;
  if (e == ENOENT) {
    std::filesystem::path parent = dir.parent_path();
    if (parent.empty() || parent == dir) return e;
    if (int pe = make_dirs(parent)) return pe;
    if (::mkdir(dir.c_str(), 0700) == 0) return 0;
    e = errno;
  }
  if (is_dir(dir)) return 0;
  return e;
}

}  // namespace

Status create_private_dirs(const std::filesystem::path& dir) {
  // "a/b/" names the same folder as "a/b".
  std::filesystem::path target = dir;
  while (!target.empty() && !target.has_filename() && target.has_relative_path()) target = target.parent_path();
  if (target.empty()) return {};
  if (int e = make_dirs(target)) return err(os_error_text(e));
  return {};
}

Result<std::string> read_whole_file(const std::filesystem::path& file, int* errnum) {
  auto fail = [&](int e) -> Result<std::string> {
    if (errnum) *errnum = e;
    return err(os_error_text(e));
  };
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return fail(errno);
  std::string out;
  struct stat st;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0)
    out.reserve(static_cast<std::size_t>(st.st_size));
  char buf[1 << 16];
  while (true) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      int e = errno;
      ::close(fd);
      return fail(e);
    }
    if (n == 0) break;
    out.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return out;
}

namespace {

// Writes the bytes at the file's offset; the errno of a failure.
int write_all(int fd, const char* p, std::size_t left) {
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return 0;
}

// A large file is written a piece at a time, each piece handed to the disk
// as soon as it is written and the one before it waited for, so that what
// the write leaves in memory for the disk stays at two pieces. Written
// whole and flushed at the end instead, a fold's hundreds of megabytes
// would reach the disk in one burst, and every other writer's flush (a
// command's log append, in this process or another) would queue behind it.
constexpr std::size_t kPacedPiece = std::size_t{1} << 20;
constexpr std::size_t kFlushedEvery = 4 * kPacedPiece;

int write_paced(int fd, std::string_view bytes) {
  off_t at = 0, before = -1;
  while (static_cast<std::size_t>(at) < bytes.size()) {
    const std::size_t n = std::min(kPacedPiece, bytes.size() - static_cast<std::size_t>(at));
    if (int e = write_all(fd, bytes.data() + at, n)) return e;
    // Hints only: durability is the fsync's. A file system without them
    // is written as a whole file is.
    (void)::sync_file_range(fd, at, static_cast<off_t>(n), SYNC_FILE_RANGE_WRITE);
    if (before >= 0)
      (void)::sync_file_range(fd, before, static_cast<off_t>(kPacedPiece),
                              SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER);
    before = at;
    at += static_cast<off_t>(n);
    // Flushed every few pieces too: a disk's own cache then holds little of
    // the file when another writer's flush empties it.
    if (static_cast<std::size_t>(at) % kFlushedEvery == 0) (void)::fdatasync(fd);
  }
  return 0;
}

}  // namespace

Status write_file_synced(const std::filesystem::path& file, std::string_view bytes) {
  int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0 && errno == EROFS) return err(std::string(kReadOnlyDataRoot) + " (" + os_error_text(EROFS) + ")");
  if (fd < 0) return err(os_error_text(errno));
  const int written =
      bytes.size() > 2 * kPacedPiece ? write_paced(fd, bytes) : write_all(fd, bytes.data(), bytes.size());
  if (written != 0) {
    ::close(fd);
    return err(os_error_text(written));
  }
  if (::fsync(fd) != 0) {
    int e = errno;
    ::close(fd);
    return err(os_error_text(e));
  }
  if (::close(fd) != 0) return err(os_error_text(errno));
  return {};
}

void sync_dir(const std::filesystem::path& dir) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace vk::store
