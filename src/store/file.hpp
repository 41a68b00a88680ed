// Whole-collection file read and write under the process-wide DB_LOCK.
// A read holds the lock for the file read and its whole decoding; a write
// encrypts first, then holds the lock for the temporary file and the rename.
// The lock is never held across a read-modify-write. Once an operation has
// failed abnormally while holding it, every later one answers
// "database lock poisoned".
#pragma once

#include <filesystem>
#include <string_view>

#include "core/result.hpp"
#include "json/json.hpp"
#include "store/paths.hpp"

namespace vk::store {

Result<json::array> read_collection_file(const std::filesystem::path& db_dir, std::string_view db_name,
                                         std::string_view collection);
Status write_collection_file(const std::filesystem::path& db_dir, std::string_view db_name,
                             std::string_view collection, const json::array& docs);

// The same, in the app's database folder under kDbName.
Result<json::array> read_docs(const AppState& app, std::string_view collection);
Status write_docs(const AppState& app, std::string_view collection, const json::array& docs);

}  // namespace vk::store
