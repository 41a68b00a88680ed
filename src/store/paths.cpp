/*
 * Works out from the environment where the data lives, and makes the folders below it.
 * data_root_path only chooses the root; resolve_data_root takes that choice and creates db_dir and
 * secrets_dir under it.
 */
#include "store/paths.hpp"

#include <cstdlib>
#include <cstring>

#include "core/unicode.hpp"
#include "store/fs.hpp"

namespace vk::store {

namespace {

// The per-user data folder: $XDG_DATA_HOME (when absolute), else
// $HOME/.local/share.
std::optional<std::filesystem::path> user_data_dir() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // A relative value is passed over as if it were unset, and HOME is tried next.
  if (xdg && *xdg && std::filesystem::path(xdg).is_absolute()) return std::filesystem::path(xdg);
  const char* home = std::getenv("HOME");
  if (home && *home) return std::filesystem::path(home) / ".local" / "share";
  return std::nullopt;
}

}  // namespace

Result<std::filesystem::path> data_root_path() {
  const char* env = std::getenv("VELK_DATA_DIR");
  // A value that is not valid UTF-8 ends up as empty as one of blanks alone, and both fall through
  // to the per-user folder.
  std::string trimmed = env && unicode::is_valid_utf8(env) ? unicode::trim(env) : std::string();
  if (!trimmed.empty()) return std::filesystem::path(trimmed);
  auto base = user_data_dir();
  if (!base) return err("unknown path");
  return *base / kAppIdentifier;
}

Result<std::filesystem::path> resolve_data_root() {
  auto root = data_root_path();
  if (!root) return root;
  // Built only so that the folder functions can be used before the caller has a state of its own.
  AppState app{*root};
  // A failure returns at once, so the secrets folder is not tried after the database folder has
  // failed.
  if (auto s = create_private_dirs(db_dir(app)); !s) return err("create db dir: " + s.error());
  if (auto s = create_private_dirs(secrets_dir(app)); !s) return err("create secrets dir: " + s.error());
  return root;
}

std::filesystem::path db_dir(const AppState& app) { return app.data_root / "db" / kDbName; }

std::filesystem::path secrets_dir(const AppState& app) { return app.data_root / "secrets"; }

std::string path_text(const std::filesystem::path& p) { return unicode::lossy(p.native()); }

std::string os_error_text(int errnum) {
  char buf[256];
  // The GNU strerror_r returns the text, not always in buf.
  const char* text = ::strerror_r(errnum, buf, sizeof buf);
  return std::string(text) + " (os error " + std::to_string(errnum) + ")";
}

}  // namespace vk::store
