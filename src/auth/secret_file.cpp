/*
 * Reads and replaces small secret files through plain POSIX calls. A write fills a temporary file,
 * syncs it and renames it into place; a failure along the way removes the temporary file and
 * leaves the old one untouched.
 */
#include "auth/secret_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "core/unicode.hpp"
#include "store/crypto.hpp"
#include "store/file.hpp"
#include "store/paths.hpp"

namespace vk::auth {

namespace fs = std::filesystem;

Result<std::optional<std::string>> read_secret_file(const fs::path& file) {
  struct stat st;
  if (::stat(file.c_str(), &st) != 0) return std::optional<std::string>();
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return err(store::os_error_text(errno));
  std::string text;
  char buf[8192];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      // Saved first because close may overwrite errno.
      int e = errno;
      ::close(fd);
      return err(store::os_error_text(e));
    }
    if (n == 0) break;
    text.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  // Checked on the whole text, since a character may straddle two reads of 8192 bytes.
  if (!unicode::is_valid_utf8(text)) return err("stream did not contain valid UTF-8");
  return std::optional<std::string>(std::move(text));
}

namespace {

// The store's temporary name ("{stem}.tmp.{pid}.{hex}"), so that one left by
// a writer that died is removed at the next start.
std::string temp_name(const fs::path& file) { return store::temp_file_name(file.filename().string()); }

}  // namespace

Status write_secret_file(const fs::path& file, std::string_view text) {
  // rename is atomic only within one file system, hence the same folder.
  fs::path tmp = file.parent_path() / temp_name(file);
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return err(store::os_error_text(errno));
  auto fail = [&](int e) -> Status {
    ::close(fd);
    ::unlink(tmp.c_str());
    return err(store::os_error_text(e));
  };
  std::size_t done = 0;
  // write may take only part: if 4,096 of 10,000 bytes go out, the next round starts at offset
  // 4,096 with 5,904 left.
  while (done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(errno);
    }
    done += static_cast<std::size_t>(n);
  }
  if (::fchmod(fd, 0600) != 0) return fail(errno);
  // Without this, a crash after the rename could leave the new name on incomplete data.
  if (::fsync(fd) != 0) return fail(errno);
  // fail is not used from here on, as it would close the descriptor a second time.
  if (::close(fd) != 0) {
    int e = errno;
    ::unlink(tmp.c_str());
    return err(store::os_error_text(e));
  }
  if (::rename(tmp.c_str(), file.c_str()) != 0) {
    int e = errno;
    ::unlink(tmp.c_str());
    return err(store::os_error_text(e));
  }
  // Make the rename itself durable; a folder that cannot be synced is no error.
  int dir = ::open(file.parent_path().empty() ? "." : file.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return {};
}

}  // namespace vk::auth
