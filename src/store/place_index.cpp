/*
 * Files places in an open-addressed table of 32-bit slots and grows it in steps. grow sets the
 * full table aside as was_ and starts an empty now_; later adds move the places over, and
 * done_growing lets the old table go. Probing stops at the first empty slot, so a table with slots
 * must keep one free.
 */
#include "store/place_index.hpp"

#include <algorithm>
#include <bit>
#include <functional>

namespace vk::store {

std::uint32_t PlaceIndex::hash_of(std::string_view text) {
  return static_cast<std::uint32_t>(std::hash<std::string_view>{}(text));
}

void PlaceIndex::reserve(std::size_t n) {
  if (now_.used == 0 && !growing()) now_.make_room(n, 0);
}

void PlaceIndex::Table::make_room(std::size_t n, std::uint32_t last) {
  // Half as many slots again as places: a collection indexed once can grow
  // by a sixth before its table is made again.
  const std::size_t size = n < 11 ? 16 : n + n / 2;
  if (used == 0 && size <= slots.size()) return;
  std::vector<std::uint32_t>(size).swap(slots);
  used = 0;
  // Room for 100 places makes 150 slots; with 99 the highest place, 8 bits go to the place and 24
  // to the tag.
  place_bits = static_cast<unsigned>(std::min<std::uint64_t>(
      32, std::max(std::bit_width(std::uint64_t{size}), std::bit_width(std::uint64_t{last} + 1))));
}

void PlaceIndex::grow() {
  std::uint32_t last = 0;
  // The highest place filed sets the new table's place bits, so that filing the old places again
  // need not widen them.
  for (std::uint32_t slot : now_.slots)
    if (slot) last = std::max(last, now_.place_in(slot));
  was_ = std::move(now_);
  now_ = Table{};
  refiled_ = 0;
  // With 12 places of 16 slots used this asks room for 19, which make_room turns into 28 slots.
  now_.make_room(was_.used + was_.used / 2 + 1, last);
}

void PlaceIndex::done_growing() {
  was_ = Table{};
  refiled_ = 0;
}

void PlaceIndex::Table::widen_places(std::uint32_t at) {
  const unsigned was = place_bits;
  const std::uint32_t old_mask = place_mask();
  place_bits = static_cast<unsigned>(std::min<std::uint64_t>(32, std::bit_width(std::uint64_t{at} + 1)));
  // A shorter tag is the same hash's fewer low bits.
  const std::uint64_t tag_mask = (std::uint64_t{1} << (32 - place_bits)) - 1;
  // Slots are rewritten where they stand: home depends on the hash and the slot count, and neither
  // changes here.
  for (std::uint32_t& slot : slots)
    if (slot)
      slot = static_cast<std::uint32_t>((((std::uint64_t{slot} >> was) & tag_mask) << place_bits) | (slot & old_mask));
}

void PlaceIndex::Table::put(std::uint32_t hash, std::uint32_t at) {
  // Slots hold the place plus one, as 0 means empty: 8 bits reach place 254, and 255 needs a
  // ninth.
  if (std::uint64_t{at} + 1 > place_mask()) widen_places(at);
  std::size_t i = home(hash);
  while (slots[i]) i = next(i);
  slots[i] = static_cast<std::uint32_t>((std::uint64_t{tag_of(hash)} << place_bits) | (std::uint64_t{at} + 1));
  ++used;
}

bool PlaceIndex::Table::holds(std::uint32_t hash, std::uint32_t at) const {
  bool found = false;
  for_each(hash, 0, [&](std::size_t place) { found = found || place == at; });
  return found;
}

bool PlaceIndex::contains(std::uint32_t hash) const {
  bool found = false;
  for_each(hash, [&](std::size_t) { found = true; });
  return found;
}

}  // namespace vk::store
