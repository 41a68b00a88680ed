#include "store/place_index.hpp"

#include <functional>

namespace vk::store {

std::uint32_t PlaceIndex::hash_of(std::string_view text) {
  return static_cast<std::uint32_t>(std::hash<std::string_view>{}(text));
}

namespace {

// At most three quarters of the slots are used, so that a look-up for a hash
// not filed ends in a few steps.
bool fits(std::size_t used, std::size_t slots) { return used * 4 <= slots * 3; }

}  // namespace

void PlaceIndex::reserve(std::size_t n) {
  // Half as many slots again as places: a collection indexed once can grow
  // by a sixth before its table is made again.
  const std::size_t size = n < 11 ? 16 : n + n / 2;
  if (size <= slots_.size()) return;
  std::vector<Slot> old(size);
  old.swap(slots_);
  used_ = 0;
  for (const Slot& s : old)
    if (s.at) add(s.hash, s.at - 1);
}

void PlaceIndex::add(std::uint32_t hash, std::size_t at) {
  if (!fits(used_ + 1, slots_.size())) reserve(used_ + used_ / 2 + 1);
  std::size_t i = home(hash);
  while (slots_[i].at) i = next(i);
  slots_[i] = {hash, static_cast<std::uint32_t>(at + 1)};
  ++used_;
}

bool PlaceIndex::contains(std::uint32_t hash) const {
  bool found = false;
  for_each(hash, [&](std::size_t) { found = true; });
  return found;
}

}  // namespace vk::store
