// The data root and its folders. The root is resolved once at start-up and
// held in AppState; every folder is derived from it by path joining only.
#pragma once

#include <filesystem>
#include <string>

#include "core/result.hpp"

namespace vk::store {

// The database name: the folder under db/ and the first half of every
// collection file's additional data.
inline constexpr const char* kDbName = "varkona";
inline constexpr const char* kAppIdentifier = "co.varkonaerp.erp";

// Shared state registered by the set-up step: the data root, nothing else.
struct AppState {
  static constexpr const char* kStateName = "AppState";
  std::filesystem::path data_root;
};

// VELK_DATA_DIR (trimmed of Unicode white space) or the per-user data folder
// ($XDG_DATA_HOME, else ~/.local/share, joined with kAppIdentifier); creates
// db/varkona and secrets. Errors: "create db dir: ...", "create secrets dir: ...",
// "unknown path".
Result<std::filesystem::path> resolve_data_root();

// The data root resolve_data_root would give, with nothing created.
// Error: "unknown path".
Result<std::filesystem::path> data_root_path();

std::filesystem::path db_dir(const AppState& app);
std::filesystem::path secrets_dir(const AppState& app);

// A path as text; invalid sequences become U+FFFD.
std::string path_text(const std::filesystem::path& p);

// The operating system's error text: "{description} (os error {n})".
std::string os_error_text(int errnum);

}  // namespace vk::store
