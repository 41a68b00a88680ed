#include "store/place_index.hpp"

#include <functional>

namespace vk::store {

std::uint32_t PlaceIndex::hash_of(std::string_view text) {
  return static_cast<std::uint32_t>(std::hash<std::string_view>{}(text));
}

void PlaceIndex::reserve(std::size_t n) {
  std::size_t size = 16;
  while (size < n * 2) size *= 2;
  if (size <= slots_.size()) return;
  std::vector<Slot> old(size);
  old.swap(slots_);
  used_ = 0;
  for (const Slot& s : old)
    if (s.at) add(s.hash, s.at - 1);
}

void PlaceIndex::add(std::uint32_t hash, std::size_t at) {
  if ((used_ + 1) * 2 > slots_.size()) reserve(slots_.empty() ? 8 : slots_.size());
  const std::size_t mask = slots_.size() - 1;
  std::size_t i = hash & mask;
  while (slots_[i].at) i = (i + 1) & mask;
  slots_[i] = {hash, static_cast<std::uint32_t>(at + 1)};
  ++used_;
}

bool PlaceIndex::contains(std::uint32_t hash) const {
  bool found = false;
  for_each(hash, [&](std::size_t) { found = true; });
  return found;
}

}  // namespace vk::store
