// The store's own pieces behind the collections kept in memory: what a file
// is, how it is opened and decoded, how parsed documents are held and let go.
// For the store's sources only.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.hpp"
#include "json/json.hpp"
#include "store/crypto.hpp"

namespace vk::store {

// What a file is: where it lives, its size and modification time, and its
// first bytes (an envelope's random nonce and tag, different for every
// write, so that a reused inode with the same size and time still differs).
struct FileIdentity {
  dev_t dev = 0;
  ino_t ino = 0;
  off_t size = 0;
  std::int64_t mtime_s = 0;
  long mtime_ns = 0;
  std::string head;
  Key key{};  // the at-rest key it is read under: another key must fail again
  bool operator==(const FileIdentity&) const = default;
};

inline constexpr std::size_t kHeadBytes = 128;

FileIdentity identity_of(const struct stat& st, std::string head, const Key& key);

// A collection file opened for reading: whether it exists, and what it is.
struct OpenedFile {
  OpenedFile() = default;
  OpenedFile(OpenedFile&& o) noexcept : fd(o.fd), exists(o.exists), size(o.size), id(std::move(o.id)) { o.fd = -1; }
  OpenedFile& operator=(OpenedFile&&) = delete;
  ~OpenedFile();
  int fd = -1;
  bool exists = false;
  off_t size = 0;
  FileIdentity id;
};

// Opens the file (a missing one is no error); the caller holds DB_LOCK, or
// reads it into documents of its own that the cache never sees (a fold).
Result<OpenedFile> open_collection_file(const std::filesystem::path& path, const Result<Key>& key);
// Its documents in the cache's form (json::parse_collection_kept); none for
// a missing file.
Result<json::array> decode_opened_file(OpenedFile& file, const std::filesystem::path& path, std::string_view db_name,
                                       const Result<Key>& key);
// The plaintext of an opened envelope file as this store writes it, read
// whole; none for a missing file or any other (decode_opened_file reads it).
std::optional<std::string> opened_file_plaintext(OpenedFile& file, const std::filesystem::path& path,
                                                 std::string_view db_name, const Key& key);
// Writes the collection's file (temporary file, sync, rename); the identity
// of the file written. The caller holds DB_LOCK.
Result<FileIdentity> write_file_in_place(const std::filesystem::path& db_dir, std::string_view db_name,
                                         std::string_view collection, const json::array& docs);

// The same in two halves, so that the slow one needs no lock: the text
// written and synced to its temporary file, then (under DB_LOCK) renamed
// into place, or discarded.
struct PreparedFile {
  std::filesystem::path path, temp;
  FileIdentity id;
};
Result<PreparedFile> prepare_file(const std::filesystem::path& db_dir, std::string_view db_name,
                                  std::string_view collection, const json::array& docs);
// `sync_folder` false: the caller syncs the folder after its last rename.
Result<FileIdentity> put_prepared_file(PreparedFile&& file, bool sync_folder = true);
void discard_prepared_file(const PreparedFile& file);

// Documents as the cache holds them: the last holder lets go of a tree in one
// arena without visiting its values.
std::shared_ptr<const json::array> cache_tree(json::array&& docs);
// Documents nobody else holds go to the store's freeing thread; few, or ones
// still held elsewhere, just lose this reference.
void let_go(std::shared_ptr<const json::array> docs);
// Many trees at once (a fold's thousands of parsed log records, say), freed
// there too, whatever their sizes: the next command does not wait for them.
void let_go_all(std::vector<std::shared_ptr<const json::array>> trees);
// The documents in an arena of their own (one release for the whole tree).
json::array own_copy(const json::array& docs);

}  // namespace vk::store
