#include "store/place_index.hpp"

#include <algorithm>
#include <bit>
#include <functional>

namespace vk::store {

std::uint32_t PlaceIndex::hash_of(std::string_view text) {
  return static_cast<std::uint32_t>(std::hash<std::string_view>{}(text));
}

void PlaceIndex::reserve(std::size_t n) {
  if (used_ == 0) make_room(n, 0);
}

void PlaceIndex::make_room(std::size_t n, std::uint32_t last) {
  // Half as many slots again as places: a collection indexed once can grow
  // by a sixth before its table is made again.
  const std::size_t size = n < 11 ? 16 : n + n / 2;
  if (used_ == 0 && size <= slots_.size()) return;
  std::vector<std::uint32_t>(size).swap(slots_);
  used_ = 0;
  place_bits_ = static_cast<unsigned>(std::min<std::uint64_t>(
      32, std::max(std::bit_width(std::uint64_t{size}), std::bit_width(std::uint64_t{last} + 1))));
}

std::vector<std::uint32_t> PlaceIndex::filed_places() {
  std::vector<std::uint32_t> places;
  places.reserve(used_);
  for (std::uint32_t slot : slots_)
    if (slot) places.push_back((slot & place_mask()) - 1);
  std::sort(places.begin(), places.end());
  places.erase(std::unique(places.begin(), places.end()), places.end());
  std::vector<std::uint32_t>().swap(slots_);
  used_ = 0;
  return places;
}

void PlaceIndex::widen_places(std::uint32_t at) {
  const unsigned was = place_bits_;
  const std::uint32_t old_mask = place_mask();
  place_bits_ = static_cast<unsigned>(std::min<std::uint64_t>(32, std::bit_width(std::uint64_t{at} + 1)));
  // A shorter tag is the same hash's fewer low bits.
  const std::uint64_t tag_mask = (std::uint64_t{1} << (32 - place_bits_)) - 1;
  for (std::uint32_t& slot : slots_)
    if (slot)
      slot = static_cast<std::uint32_t>((((std::uint64_t{slot} >> was) & tag_mask) << place_bits_) | (slot & old_mask));
}

void PlaceIndex::put(std::uint32_t hash, std::uint32_t at) {
  if (std::uint64_t{at} + 1 > place_mask()) widen_places(at);
  std::size_t i = home(hash);
  while (slots_[i]) i = next(i);
  slots_[i] = static_cast<std::uint32_t>((std::uint64_t{tag_of(hash)} << place_bits_) | (std::uint64_t{at} + 1));
  ++used_;
}

bool PlaceIndex::contains(std::uint32_t hash) const {
  bool found = false;
  for_each(hash, [&](std::size_t) { found = true; });
  return found;
}

}  // namespace vk::store
