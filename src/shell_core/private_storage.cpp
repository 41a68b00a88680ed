/*
 * Sets modes across a folder tree and on single files. make_private_folder creates the root,
 * tightens it and then walks what lies below; a mode that cannot be set ends the walk with its
 * error, and changes made before it stay.
 */
#include "shell_core/private_storage.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <system_error>

#include "store/fs.hpp"
#include "store/paths.hpp"

namespace vk::shell {
namespace {

Status tighten(const std::filesystem::path& p, mode_t want) {
  struct stat st;
  if (::lstat(p.c_str(), &st) != 0) return err(store::os_error_text(errno));
  // The mask takes in the set-ID and sticky bits, so 02700 differs from 0700 and is reset.
  if ((st.st_mode & 07777) == want) return {};
  if (::chmod(p.c_str(), want) != 0) return err(store::os_error_text(errno));
  return {};
}

}  // namespace

Status make_private_folder(const std::filesystem::path& dir) {
  if (auto made = store::create_private_dirs(dir); !made) return made;
  if (auto s = tighten(dir, 0700); !s) return s;
  std::error_code ec;
  std::filesystem::recursive_directory_iterator it(dir, std::filesystem::directory_options::skip_permission_denied, ec);
  if (ec) return err(store::os_error_text(ec.value()));
  for (; it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    if (ec) return err(store::os_error_text(ec.value()));
    const auto status = it->symlink_status(ec);
    if (ec) continue;  // gone since it was listed
    if (std::filesystem::is_directory(status)) {
      // The iterator enters this folder only at the next increment, when its owner already has
      // access.
      if (auto s = tighten(it->path(), 0700); !s) return s;
    } else if (std::filesystem::is_regular_file(status)) {
      if (auto s = tighten(it->path(), 0600); !s) return s;
    }
  }
  return {};
}

// A mask of 022 gives 0644, and 077 leaves 0600.
void give_user_mode(const std::filesystem::path& file, mode_t user_umask) {
  struct stat st;
  if (::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
  ::chmod(file.c_str(), 0666 & ~user_umask);
}

}  // namespace vk::shell
