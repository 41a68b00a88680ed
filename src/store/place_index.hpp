// Places of documents in a collection under the hash of a text of theirs
// (an id, a member's value), for the indexes kept beside a cached
// collection: several places may share a hash, and a look-up reads the
// documents to tell their texts apart. One flat table of eight bytes a place
// (the hash's low half, which also picks the slot, and the place), at most
// half full: a large collection's index costs a few bytes a document.
// Places are only added; an index is built again when places move.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace vk::store {

class PlaceIndex {
 public:
  // The hash places are filed under.
  static std::uint32_t hash_of(std::string_view text);

  // Room for `n` places without growing.
  void reserve(std::size_t n);
  void add(std::uint32_t hash, std::size_t at);
  bool contains(std::uint32_t hash) const;
  // Calls `f` with every place filed under the hash, in no particular order.
  template <class F>
  void for_each(std::uint32_t hash, F&& f) const {
    if (slots_.empty()) return;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash & mask; slots_[i].at; i = (i + 1) & mask)
      if (slots_[i].hash == hash) f(static_cast<std::size_t>(slots_[i].at - 1));
  }

 private:
  struct Slot {
    std::uint32_t hash = 0;
    std::uint32_t at = 0;  // the place plus one; none when 0
  };
  std::vector<Slot> slots_;  // a power of two in size, or none
  std::size_t used_ = 0;
};

}  // namespace vk::store
