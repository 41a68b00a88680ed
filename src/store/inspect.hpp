// The store as it lies on disk, for the settings page: where the data lives
// and which collection files exist and what they hold. Nothing here fails:
// trouble with a file shows only in the fields of its CollectionInfo.
// list_db_collections folds the write-ahead log into the files first (under
// DB_LOCK; the caller holds the data root's lock), so that they hold every
// change.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "json/json.hpp"
#include "store/paths.hpp"

namespace vk::store {

// The three folders as text; the disk is not touched.
struct AppPaths {
  std::string data_root;
  std::string db_dir;
  std::string secrets_dir;
};

AppPaths app_paths(const AppState& app);
// {"data_root":..,"db_dir":..,"secrets_dir":..}
std::string app_paths_text(const AppPaths& paths);

struct CollectionInfo {
  std::string collection;
  std::string file_name;
  std::string file_path;
  bool exists = false;
  bool encrypted = false;
  std::uint64_t doc_count = 0;
};

CollectionInfo inspect_collection_file(const std::filesystem::path& db_dir, std::string_view db_name,
                                       std::string_view collection);
// One record for each of KNOWN_COLLECTIONS, in order.
std::vector<CollectionInfo> list_db_collections(const AppState& app);
// The JSON array of the records, keys in declared order.
std::string collection_infos_text(const std::vector<CollectionInfo>& infos);

}  // namespace vk::store
