// Collections in the form the store keeps them (json::parse_collection_kept)
// beyond what json.hpp gives: read a piece at a time, and how much their
// arena has grown since they were made.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>

#include "json/json.hpp"

namespace vk::json {

// A collection's text given a piece at a time, so that the whole text is
// never held. `write` is false, and `finish` gives none, once the text is not one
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

// Whether the documents' arena holds more that no value uses than is worth
// keeping: what a replaced document gave back is taken again only by values
// of the same sizes, and the arena's blocks go only with it whole. True once
// that is more than half of what the documents hold (and at least a
// megabyte); a kept_copy then holds them in what they need. False for
// documents of any other form.
bool kept_outgrown(const array& docs) noexcept;

}  // namespace vk::json
