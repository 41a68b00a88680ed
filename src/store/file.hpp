// Collections read and written under the process-wide DB_LOCK. A read holds
// the lock for the file read and its whole decoding; a write holds it for
// its append to the write-ahead log. The lock is never held across a
// read-modify-write. Once an operation has failed abnormally while holding
// it, every later one answers "database lock poisoned".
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

// The file layer: one collection file read or written as it stands on disk,
// without the log and without the cache. A read of a missing file gives no
// documents; a write goes through a temporary file and a rename.
Result<json::array> read_collection_file(const std::filesystem::path& db_dir, std::string_view db_name,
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

// The app's collections, as the files and the write-ahead log together hold
// them (store/journal.hpp). Each collection is kept parsed in memory; a
// collection whose file is unchanged since the last read in this process
// (same device, inode, size, modification time and first bytes) is not read
// or parsed again, and what other processes appended to the log is applied
// before the next read. The shared documents are the cache's and never to be
// changed: a copy of any part must name its own storage
// (json::object(part, boost::json::storage_ptr())), since a plain copy would
// point into the cache's arena without holding it.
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
