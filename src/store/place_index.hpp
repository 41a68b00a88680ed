// Places of documents in a collection under the hash of a text of theirs
// (an id, a member's value), for the indexes kept beside a cached
// collection: several places may share a hash, and a look-up reads the
// documents to tell their texts apart. One flat table of eight bytes a slot
// (the hash, which also picks the slot, and the place), of any size, built a
// third larger than the places it holds and grown when three quarters full:
// a large collection's index costs about twelve bytes a document.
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
    for (std::size_t i = home(hash); slots_[i].at; i = next(i))
      if (slots_[i].hash == hash) f(static_cast<std::size_t>(slots_[i].at - 1));
  }
  // The table's own size in bytes.
  std::size_t bytes() const { return slots_.capacity() * sizeof(Slot); }

 private:
  struct Slot {
    std::uint32_t hash = 0;
    std::uint32_t at = 0;  // the place plus one; none when 0
  };
  // The slot a hash is first looked for in: the hash scaled to the table's
  // size (by a multiplication, so that no size need be a power of two).
  std::size_t home(std::uint32_t hash) const {
    return static_cast<std::size_t>((static_cast<std::uint64_t>(hash) * slots_.size()) >> 32);
  }
  std::size_t next(std::size_t i) const { return i + 1 == slots_.size() ? 0 : i + 1; }

  std::vector<Slot> slots_;  // always one empty slot at least, or none
  std::size_t used_ = 0;
};

}  // namespace vk::store
