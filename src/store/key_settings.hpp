// Where the at-rest key comes from when LOCAL_DB_ENCRYPTION_KEY gives none:
// the installation's `default_db_passphrase`. It is read from the settings
// file "settings.json" in the per-user configuration folder
// ($XDG_CONFIG_HOME, else ~/.config, joined with the application identifier),
// member "default_db_passphrase"; when the file or the member is absent, the
// built-in default of the build setting VARKONA_DEFAULT_DB_PASSPHRASE is used.
// The salt is the build setting VARKONA_DB_KEY_SALT. Both are part of the
// file format: changing either makes existing files unreadable.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/result.hpp"

namespace vk::store {

std::string_view builtin_default_db_passphrase();
std::string_view db_key_salt();

// The settings file's path; none when neither folder variable is set.
std::optional<std::filesystem::path> key_settings_file();

// The passphrase in effect when the variable gives none. A settings file that
// exists but cannot be read, or holds no text under the member, fails with
// "read settings {path}: {cause}".
Result<std::string> default_db_passphrase();

}  // namespace vk::store
