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

// Whether the documents' arena has taken more since they were made than is
// worth keeping: an arena frees nothing before it goes whole, so every
// replaced document stays in it. True past half of what they took when made
// (and at least a megabyte); a kept_copy then holds them in what they need.
// False for documents of any other form.
bool kept_outgrown(const array& docs) noexcept;

}  // namespace vk::json
