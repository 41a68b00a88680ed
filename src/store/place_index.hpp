// Places of documents in a collection under the hash of a text of theirs
// (an id, a member's value), for the indexes kept beside a cached
// collection: several places may share a hash, and a look-up reads the
// documents to tell their texts apart. One flat table of four bytes a slot,
// of any size: the place, and in the slot's other bits as many of the
// hash's low bits (a tag, which passes over nearly every other text's place
// unread); the hash's high bits pick the slot. Built with half as many
// slots again as places and grown when three quarters full: a large
// collection's index costs about six bytes a document.
//
// A slot holds too little of the hash to file its place again, so a table
// that grows asks the caller for the hash of each place's text as it is
// now: every place is filed once more under it, and a place whose document
// no longer holds a text is dropped.
// Places are only added; an index is built again when places move.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace vk::store {

class PlaceIndex {
 public:
  // The hash places are filed under.
  static std::uint32_t hash_of(std::string_view text);

  // Room for `n` places without growing, made while nothing is filed.
  void reserve(std::size_t n);
  // Files the place under the hash. `hash_at(place)` gives the hash of a
  // filed place's text (a std::optional<std::uint32_t>, none when its
  // document holds none now): asked only when the table grows.
  template <class HashAt>
  void add(std::uint32_t hash, std::size_t at, HashAt&& hash_at) {
    if (!fits(used_ + 1, slots_.size())) {
      const std::vector<std::uint32_t> places = filed_places();
      make_room(places.size() + places.size() / 2 + 1, places.empty() ? 0 : places.back());
      for (std::uint32_t place : places)
        if (place != at)  // filed below, under the hash given
          if (std::optional<std::uint32_t> now = hash_at(static_cast<std::size_t>(place))) put(*now, place);
    }
    put(hash, static_cast<std::uint32_t>(at));
  }
  // The `hash_at` for `add` of an index of `docs` (any sequence) under
  // `text_of(doc)` (an optional text).
  template <class Docs, class TextOf>
  static auto hashes_in(const Docs& docs, TextOf text_of) {
    return [&docs, text_of](std::size_t at) -> std::optional<std::uint32_t> {
      if (at >= docs.size()) return std::nullopt;
      auto text = text_of(docs[at]);
      if (!text) return std::nullopt;
      return hash_of(*text);
    };
  }
  bool contains(std::uint32_t hash) const;
  // Calls `f` with every place filed under the hash, in no particular order,
  // and now and then with a place of another hash (the caller reads the
  // document to tell).
  template <class F>
  void for_each(std::uint32_t hash, F&& f) const {
    if (slots_.empty()) return;
    const std::uint32_t tag = tag_of(hash);
    for (std::size_t i = home(hash); slots_[i]; i = next(i))
      if (std::uint64_t{slots_[i]} >> place_bits_ == tag) f(static_cast<std::size_t>((slots_[i] & place_mask()) - 1));
  }
  // The table's own size in bytes.
  std::size_t bytes() const { return slots_.capacity() * sizeof(std::uint32_t); }

 private:
  // At most three quarters of the slots are used, so that a look-up for a
  // hash not filed ends in a few steps.
  static bool fits(std::size_t used, std::size_t slots) { return used * 4 <= slots * 3; }
  // The slot a hash is first looked for in: the hash scaled to the table's
  // size (by a multiplication, so that no size need be a power of two).
  std::size_t home(std::uint32_t hash) const {
    return static_cast<std::size_t>((static_cast<std::uint64_t>(hash) * slots_.size()) >> 32);
  }
  std::size_t next(std::size_t i) const { return i + 1 == slots_.size() ? 0 : i + 1; }
  std::uint32_t place_mask() const { return static_cast<std::uint32_t>((std::uint64_t{1} << place_bits_) - 1); }
  // The hash's bits a slot keeps beside a place.
  std::uint32_t tag_of(std::uint32_t hash) const {
    return static_cast<std::uint32_t>(hash & ((std::uint64_t{1} << (32 - place_bits_)) - 1));
  }

  // Every place filed, each once, in order; the table is left empty.
  std::vector<std::uint32_t> filed_places();
  // An empty table with room for `n` places, the highest `last`.
  void make_room(std::size_t n, std::uint32_t last);
  // Places as high as `at` fit beside a shorter tag.
  void widen_places(std::uint32_t at);
  void put(std::uint32_t hash, std::uint32_t at);

  // Each slot: the tag above `place_bits_` bits of the place plus one; a
  // slot of 0 is empty. Always one empty slot at least, or none.
  std::vector<std::uint32_t> slots_;
  unsigned place_bits_ = 0;
  std::size_t used_ = 0;
};

}  // namespace vk::store
