/*
 * Builds the report of the data folders and collection files, and turns it into JSON text. Listing
 * runs a checkpoint first, then inspects one file per known collection straight from disk, past
 * the collections held in memory. Each inspection starts from default fields and fills in what it
 * can, returning early at the first step that gives nothing more to learn.
 */
#include "store/inspect.hpp"

#include <sys/stat.h>

#include <iostream>

#include "core/unicode.hpp"
#include "store/collections.hpp"
#include "store/crypto.hpp"
#include "store/fs.hpp"
#include "store/journal.hpp"

namespace vk::store {

AppPaths app_paths(const AppState& app) {
  return {path_text(app.data_root), path_text(db_dir(app)), path_text(secrets_dir(app))};
}

std::string app_paths_text(const AppPaths& paths) {
  json::Writer w;
  w.begin_object();
  w.key("data_root").string(paths.data_root);
  w.key("db_dir").string(paths.db_dir);
  w.key("secrets_dir").string(paths.secrets_dir);
  w.end_object();
  return w.take();
}

CollectionInfo inspect_collection_file(const std::filesystem::path& db_dir, std::string_view db_name,
                                       std::string_view collection) {
  CollectionInfo info;
  info.collection = std::string(collection);
  info.file_name = collection_file_name(collection);
  const std::filesystem::path path = db_dir / info.file_name;
  info.file_path = path_text(path);
  // Decoding takes this text along with the bytes, so db_name and the file name must match those
  // the file was written under.
  const std::string aad = std::string(db_name) + ":" + info.file_name;

  struct stat st;
  // Whatever makes stat fail, not just a missing file, reads as not existing.
  info.exists = ::stat(path.c_str(), &st) == 0;
  if (!info.exists) return info;
  auto text = read_whole_file(path);
  if (!text || !unicode::is_valid_utf8(*text)) return info;
  const std::string trimmed = unicode::trim(*text);
  if (trimmed.empty()) return info;
  // Judged from the outer JSON alone: an envelope that cannot be decoded still shows encrypted
  // true, with doc_count 0.
  if (auto parsed = json::parse_collection(trimmed)) info.encrypted = is_encrypted_envelope(*parsed);
  if (auto docs = decode_collection_file(*text, aad)) info.doc_count = docs->size();
  return info;
}

std::vector<CollectionInfo> list_db_collections(const AppState& app) {
  // The files are what is shown: the log is folded into them first (a
  // failure shows in the files as they are).
  if (auto folded = checkpoint(app); !folded) std::cerr << "[store] " << folded.error() << std::endl;
  std::vector<CollectionInfo> out;
  out.reserve(KNOWN_COLLECTIONS.size());
  const std::filesystem::path dir = db_dir(app);
  for (std::string_view name : KNOWN_COLLECTIONS) out.push_back(inspect_collection_file(dir, kDbName, name));
  return out;
}

std::string collection_infos_text(const std::vector<CollectionInfo>& infos) {
  json::Writer w;
  w.begin_array();
  for (const CollectionInfo& i : infos) {
    w.begin_object();
    w.key("collection").string(i.collection);
    w.key("file_name").string(i.file_name);
    w.key("file_path").string(i.file_path);
    w.key("exists").boolean(i.exists);
    w.key("encrypted").boolean(i.encrypted);
    // A 0 here can mean an empty collection, a missing file or one that could not be read or
    // decoded.
    w.key("doc_count").uinteger(i.doc_count);
    w.end_object();
  }
  w.end_array();
  return w.take();
}

}  // namespace vk::store
