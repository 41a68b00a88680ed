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
// no longer holds a text is dropped. A table grows a few slots at a time:
// the table outgrown stays beside the new one, and each place added after
// files a few of its places again, so that no add pays for the whole
// collection; a look-up reads both until the old one is emptied.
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
  // document holds none now): asked only while the table grows.
  template <class HashAt>
  void add(std::uint32_t hash, std::size_t at, HashAt&& hash_at) {
    if (!now_.fits(now_.used + 1)) {
      refile(hash_at, was_.slots.size());  // what is left of the last growth
      grow();
    }
    now_.put(hash, static_cast<std::uint32_t>(at));
    refile(hash_at, kRefiledAnAdd);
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
  // now and then more than once, and now and then with a place of another
  // hash (the caller reads the document to tell).
  template <class F>
  void for_each(std::uint32_t hash, F&& f) const {
    now_.for_each(hash, 0, f);
    was_.for_each(hash, refiled_, f);
  }
  // The table's own size in bytes.
  std::size_t bytes() const { return (now_.slots.capacity() + was_.slots.capacity()) * sizeof(std::uint32_t); }
  // Whether places of an outgrown table are still to be filed again.
  bool growing() const { return !was_.slots.empty(); }

 private:
  // Slots of the outgrown table filed again at each add: it is emptied
  // long before the new one is three quarters full.
  static constexpr std::size_t kRefiledAnAdd = 8;

  struct Table {
    // Each slot: the tag above `place_bits` bits of the place plus one; a
    // slot of 0 is empty. Always one empty slot at least, or none.
    std::vector<std::uint32_t> slots;
    unsigned place_bits = 0;
    std::size_t used = 0;

    // At most three quarters of the slots are used, so that a look-up for
    // a hash not filed ends in a few steps.
    bool fits(std::size_t n) const { return n * 4 <= slots.size() * 3; }
    // The slot a hash is first looked for in: the hash scaled to the
    // table's size (by a multiplication, so that no size need be a power
    // of two).
    std::size_t home(std::uint32_t hash) const {
      return static_cast<std::size_t>((static_cast<std::uint64_t>(hash) * slots.size()) >> 32);
    }
    std::size_t next(std::size_t i) const { return i + 1 == slots.size() ? 0 : i + 1; }
    std::uint32_t place_mask() const { return static_cast<std::uint32_t>((std::uint64_t{1} << place_bits) - 1); }
    // The hash's bits a slot keeps beside a place.
    std::uint32_t tag_of(std::uint32_t hash) const {
      return static_cast<std::uint32_t>(hash & ((std::uint64_t{1} << (32 - place_bits)) - 1));
    }
    std::uint32_t place_in(std::uint32_t slot) const { return (slot & place_mask()) - 1; }
    // Calls `f` with the places under the hash's tag in slots from `from` on.
    template <class F>
    void for_each(std::uint32_t hash, std::size_t from, F&& f) const {
      if (slots.empty()) return;
      const std::uint32_t tag = tag_of(hash);
      for (std::size_t i = home(hash); slots[i]; i = next(i))
        if (i >= from && std::uint64_t{slots[i]} >> place_bits == tag) f(static_cast<std::size_t>(place_in(slots[i])));
    }
    bool holds(std::uint32_t hash, std::uint32_t at) const;
    // An empty table with room for `n` places, the highest `last`.
    void make_room(std::size_t n, std::uint32_t last);
    // Places as high as `at` fit beside a shorter tag.
    void widen_places(std::uint32_t at);
    void put(std::uint32_t hash, std::uint32_t at);
  };

  // The table is outgrown: a new one takes its place, and it is kept until
  // its places are filed again.
  void grow();
  // Files the next `n` slots' places of the outgrown table again, each
  // under its text's hash as it is now, once.
  template <class HashAt>
  void refile(HashAt& hash_at, std::size_t n) {
    if (!growing()) return;
    for (; n > 0 && refiled_ < was_.slots.size(); --n, ++refiled_) {
      const std::uint32_t slot = was_.slots[refiled_];
      if (!slot) continue;
      const std::uint32_t place = was_.place_in(slot);
      if (std::optional<std::uint32_t> now = hash_at(static_cast<std::size_t>(place)))
        if (!now_.holds(*now, place)) now_.put(*now, place);
    }
    if (refiled_ == was_.slots.size()) done_growing();
  }
  void done_growing();

  Table now_, was_;
  std::size_t refiled_ = 0;  // the outgrown table's slots before it are filed again
};

}  // namespace vk::store
