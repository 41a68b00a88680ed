/*
 * Settles which passphrase and salt the at-rest key is made from when the environment supplies no
 * key. The settings path is worked out first, then the file is read, parsed and checked, and the
 * built-in text answers only where nothing was set. Nothing is kept between calls, so an edited
 * settings file counts at the next one.
 */
#include "store/key_settings.hpp"

#include <cerrno>
#include <cstdlib>

#include "json/json.hpp"
#include "store/fs.hpp"
#include "store/paths.hpp"

#ifndef VARKONA_DEFAULT_DB_PASSPHRASE
#error "VARKONA_DEFAULT_DB_PASSPHRASE must be defined by the build"
#endif
#ifndef VARKONA_DB_KEY_SALT
#error "VARKONA_DB_KEY_SALT must be defined by the build"
#endif

namespace vk::store {

std::string_view builtin_default_db_passphrase() { return VARKONA_DEFAULT_DB_PASSPHRASE; }
std::string_view db_key_salt() { return VARKONA_DB_KEY_SALT; }

std::optional<std::filesystem::path> key_settings_file() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  std::filesystem::path base;
  // A relative XDG_CONFIG_HOME counts as unset, so the path never depends on the working
  // directory.
  if (xdg && *xdg && std::filesystem::path(xdg).is_absolute()) {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    if (!home || !*home) return std::nullopt;
    base = std::filesystem::path(home) / ".config";
  }
  return base / kAppIdentifier / "settings.json";
}

Result<std::string> default_db_passphrase() {
  auto file = key_settings_file();
  if (!file) return std::string(builtin_default_db_passphrase());
  int errnum = 0;
  auto text = read_whole_file(*file, &errnum);
  if (!text) {
    // Only a missing file means the default. Falling back after another failure would derive a
    // different key from the one the installation's files were written with.
    if (errnum == ENOENT) return std::string(builtin_default_db_passphrase());
    return err("read settings " + path_text(*file) + ": " + text.error());
  }
  auto parsed = json::parse(*text);
  if (!parsed) return err("read settings " + path_text(*file) + ": " + parsed.error());
  if (!parsed->is_object()) return err("read settings " + path_text(*file) + ": expected an object");
  const json::value* member = json::find(*parsed, "default_db_passphrase");
  if (!member) return std::string(builtin_default_db_passphrase());
  if (!member->is_string() || member->get_string().empty())
    return err("read settings " + path_text(*file) + ": default_db_passphrase must be a non-empty text");
  return std::string(member->get_string());
}

}  // namespace vk::store
