#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "store/place_index.hpp"

namespace vk::store {
namespace {

// Every place filed under a hash comes back, however many share it and
// however often the table grew while they were added; no other hash's.
TEST(PlaceIndex, GivesEveryPlaceFiledUnderAHashThroughItsGrowth) {
  PlaceIndex index;
  EXPECT_FALSE(index.contains(7));
  std::vector<std::size_t> sevens;
  for (std::size_t at = 0; at < 5000; ++at) {
    const std::uint32_t hash = at % 3 == 0 ? 7u : static_cast<std::uint32_t>(at * 2654435761u);
    index.add(hash, at);
    if (hash == 7u) sevens.push_back(at);
  }
  std::vector<std::size_t> found;
  index.for_each(7, [&](std::size_t at) { found.push_back(at); });
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found, sevens);
  found.clear();
  index.for_each(static_cast<std::uint32_t>(4 * 2654435761u), [&](std::size_t at) { found.push_back(at); });
  EXPECT_EQ(found, std::vector<std::size_t>{4});
  EXPECT_TRUE(index.contains(PlaceIndex::hash_of("x")) == false);
  index.add(PlaceIndex::hash_of("x"), 0);
  EXPECT_TRUE(index.contains(PlaceIndex::hash_of("x")));
}

// A collection's index takes about twelve bytes a document, and has room for
// the documents its next writes add without being made again.
TEST(PlaceIndex, AnIndexBuiltForItsPlacesIsSmallAndHasRoomForMore) {
  constexpr std::size_t kPlaces = 100'000;
  PlaceIndex index;
  index.reserve(kPlaces);
  for (std::size_t at = 0; at < kPlaces; ++at) index.add(PlaceIndex::hash_of("doc-" + std::to_string(at)), at);
  const std::size_t built = index.bytes();
  EXPECT_LE(built, kPlaces * 12);
  for (std::size_t at = kPlaces; at < kPlaces + 100; ++at) index.add(PlaceIndex::hash_of("doc-" + std::to_string(at)), at);
  EXPECT_EQ(index.bytes(), built);
  for (std::size_t at : {std::size_t{0}, kPlaces / 2, kPlaces + 99}) {
    std::vector<std::size_t> found;
    index.for_each(PlaceIndex::hash_of("doc-" + std::to_string(at)), [&](std::size_t filed) { found.push_back(filed); });
    EXPECT_NE(std::find(found.begin(), found.end(), at), found.end());
  }
}

}  // namespace
}  // namespace vk::store
