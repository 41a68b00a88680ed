#include "store/fs.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

Status write_file_synced(const std::filesystem::path& file, std::string_view bytes) {
  int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0 && errno == EROFS) return err(std::string(kReadOnlyDataRoot) + " (" + os_error_text(EROFS) + ")");
  if (fd < 0) return err(os_error_text(errno));
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      int e = errno;
      ::close(fd);
      return err(os_error_text(e));
    }
    p += n;
    left -= static_cast<std::size_t>(n);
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
