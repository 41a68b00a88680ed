// A collection's text read a piece at a time into the form the store keeps
// it in (json::parse_collection_kept), so that the whole text is never held.
#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "json/json.hpp"

namespace vk::json {

// `write` is false, and `finish` gives none, once the text is not one
// parse_collection_kept takes (which then gives the message).
class CollectionParser {
 public:
  CollectionParser();
  ~CollectionParser();
  CollectionParser(const CollectionParser&) = delete;
  CollectionParser& operator=(const CollectionParser&) = delete;
  bool write(std::string_view piece);
  std::optional<array> finish();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace vk::json
