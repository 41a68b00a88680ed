#include "store/raw.hpp"

#include "store/collections.hpp"
#include "store/file.hpp"

namespace vk::store {

Result<json::array> read_collection(const AppState& app, std::string_view collection) {
  if (!is_plain_collection_name(collection)) return err(kInvalidCollectionName);
  return read_docs(app, collection);
}

Status write_collection(const AppState& app, std::string_view collection, const json::array& docs) {
  if (!is_plain_collection_name(collection)) return err(kInvalidCollectionName);
  return write_docs(app, collection, docs);
}

}  // namespace vk::store
