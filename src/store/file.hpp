// Whole-collection file read and write under the process-wide DB_LOCK, with
// each collection kept parsed in memory while its file stays unchanged.
// A read holds the lock for the file read and its whole decoding; a write
// encrypts first, then holds the lock for the temporary file and the rename.
// The lock is never held across a read-modify-write. Once an operation has
// failed abnormally while holding it, every later one answers
// "database lock poisoned".
#pragma once

#include <filesystem>
#include <memory>
#include <cstddef>
#include <string>
#include <string_view>

#include "core/result.hpp"
#include "json/json.hpp"
#include "store/paths.hpp"

namespace vk::store {

Result<json::array> read_collection_file(const std::filesystem::path& db_dir, std::string_view db_name,
                                         std::string_view collection);
// The same documents, shared with the store's cache and never to be changed:
// for callers that only look. A copy of any part must name its own storage
// (json::object(part, boost::json::storage_ptr())): a plain copy would point
// into the cache's arena without holding it (json::parse_collection_kept).
// A collection whose file is unchanged since the last read or write in this
// process (same device, inode, size, modification time and first bytes) is
// not read or parsed again; another process's write is seen at the next
// read.
Result<std::shared_ptr<const json::array>> read_collection_shared(const std::filesystem::path& db_dir,
                                                                  std::string_view db_name,
                                                                  std::string_view collection);
Status write_collection_file(const std::filesystem::path& db_dir, std::string_view db_name,
                             std::string_view collection, const json::array& docs);

// "{stem}.tmp.{pid}.{16 hex digits}": the temporary file a write of the
// file goes through (the last extension replaced).
std::string temp_file_name(const std::string& file_name);

// Removes the folder's temporary files whose writing process is no longer
// running (this process counts as not running: call it before any write
// starts, at start-up). The number removed.
std::size_t remove_stale_temp_files(const std::filesystem::path& dir);

// The same, in the app's database folder under kDbName.
Result<json::array> read_docs(const AppState& app, std::string_view collection);
Result<std::shared_ptr<const json::array>> read_docs_shared(const AppState& app, std::string_view collection);
// read_docs for a caller about to change and write the documents back
// (write_docs_handing_over): when no one else holds the cached documents
// they are moved out of the cache rather than copied; then they are in the
// cache's form, and a part copied out of them must name its own storage.
Result<json::array> take_docs(const AppState& app, std::string_view collection);
Status write_docs(const AppState& app, std::string_view collection, const json::array& docs);
// The same for documents the caller has done with: once written they become
// the cache's own (no copy is made) and `docs` is left empty.
Status write_docs_handing_over(const AppState& app, std::string_view collection, json::array&& docs);

}  // namespace vk::store
