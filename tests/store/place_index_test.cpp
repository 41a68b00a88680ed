#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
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
  auto hash_at = [](std::size_t at) -> std::optional<std::uint32_t> {
    return at % 3 == 0 ? 7u : static_cast<std::uint32_t>(at * 2654435761u);
  };
  std::vector<std::size_t> sevens;
  for (std::size_t at = 0; at < 5000; ++at) {
    const std::uint32_t hash = *hash_at(at);
    index.add(hash, at, hash_at);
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
  index.add(PlaceIndex::hash_of("x"), 0, hash_at);
  EXPECT_TRUE(index.contains(PlaceIndex::hash_of("x")));
}

std::optional<std::uint32_t> doc_hash(std::size_t at) { return PlaceIndex::hash_of("doc-" + std::to_string(at)); }

// A collection's index takes about six bytes a document, and has room for
// the documents its next writes add without being made again.
TEST(PlaceIndex, AnIndexBuiltForItsPlacesIsSmallAndHasRoomForMore) {
  constexpr std::size_t kPlaces = 100'000;
  PlaceIndex index;
  index.reserve(kPlaces);
  for (std::size_t at = 0; at < kPlaces; ++at) index.add(*doc_hash(at), at, doc_hash);
  const std::size_t built = index.bytes();
  EXPECT_LE(built, kPlaces * 6);
  for (std::size_t at = kPlaces; at < kPlaces + 100; ++at) index.add(*doc_hash(at), at, doc_hash);
  EXPECT_EQ(index.bytes(), built);
  for (std::size_t at : {std::size_t{0}, kPlaces / 2, kPlaces + 99}) {
    std::vector<std::size_t> found;
    index.for_each(*doc_hash(at), [&](std::size_t filed) { found.push_back(filed); });
    EXPECT_NE(std::find(found.begin(), found.end(), at), found.end());
  }
}

// A table grows a few places at a time: no add asks for more than a few
// places' hashes however large the index, and every place is found while
// it grows and after.
TEST(PlaceIndex, GrowsAFewPlacesAnAddNotAllAtOnce) {
  constexpr std::size_t kPlaces = 100'000;
  std::size_t asked = 0;
  auto counted = [&](std::size_t at) {
    ++asked;
    return doc_hash(at);
  };
  PlaceIndex index;
  index.reserve(kPlaces);
  for (std::size_t at = 0; at < kPlaces; ++at) index.add(*doc_hash(at), at, counted);
  std::size_t most = 0, grew = 0;
  bool was_growing = false;
  for (std::size_t at = kPlaces; at < 4 * kPlaces; ++at) {
    asked = 0;
    index.add(*doc_hash(at), at, counted);
    most = std::max(most, asked);
    if (index.growing() && !was_growing) ++grew;
    was_growing = index.growing();
    if (at % 9973 == 0)
      for (std::size_t place : {std::size_t{0}, at / 2, at - 1, at}) {
        std::vector<std::size_t> found;
        index.for_each(*doc_hash(place), [&](std::size_t filed) { found.push_back(filed); });
        EXPECT_EQ(std::count(found.begin(), found.end(), place), 1) << place << " at " << at;
      }
  }
  EXPECT_GE(grew, 2u);
  EXPECT_LE(most, 8u);
  EXPECT_LE(index.bytes(), 4 * kPlaces * 8);
}

// Every place filed under `hash`, sorted, as the index gives them.
std::vector<std::size_t> filed_under(const PlaceIndex& index, std::uint32_t hash) {
  std::vector<std::size_t> found;
  index.for_each(hash, [&](std::size_t at) { found.push_back(at); });
  std::sort(found.begin(), found.end());
  return found;
}

// Hashes that share the bits a slot keeps (the low ones) or the slot they
// start from (the high ones), and places far past the table's size (an
// index of a member few documents hold, whose places climb while the table
// stays small): each hash gives its own places, every one of them once,
// through the growth of both the table and the places, up to the highest
// place a slot holds.
TEST(PlaceIndex, TellsApartHashesThatShareBitsAndPlacesFarPastItsSize) {
  const std::uint32_t hashes[] = {
      0x00000001u, 0x80000001u, 0xffff0001u,  // the same low bits
      0x12340000u, 0x12340001u, 0x12340002u,  // the same high bits: one starting slot
      0u,          0xffffffffu,
  };
  auto hash_at = [&](std::size_t at) -> std::optional<std::uint32_t> { return hashes[at % 8]; };
  PlaceIndex index;
  index.reserve(4);
  std::vector<std::size_t> filed;
  for (std::size_t k = 0; k < 8 * 40; ++k) {
    const std::size_t block = k / 8;
    filed.push_back(8 * block * block * 1009 + k % 8);  // up to about 12 million
    index.add(*hash_at(filed.back()), filed.back(), hash_at);
  }
  auto each_found_once = [&](const char* when) {
    for (std::size_t h = 0; h < 8; ++h) {
      const std::vector<std::size_t> found = filed_under(index, hashes[h]);
      for (std::size_t place : filed)
        if (place % 8 == h) EXPECT_EQ(std::count(found.begin(), found.end(), place), 1) << when << h << " " << place;
    }
  };
  each_found_once("");
  // Another hash's places only where the slot cannot tell them (a look-up
  // reads those documents): at these places a slot keeps more than the
  // hash's low byte.
  for (std::size_t h = 0; h < 8; ++h)
    for (std::size_t place : filed_under(index, hashes[h]))
      EXPECT_EQ(*hash_at(place) & 0xffu, hashes[h] & 0xffu) << h << " " << place;
  EXPECT_FALSE(index.contains(0x00000055u));
  const std::size_t far = std::size_t{0xfffffff0u};
  filed.push_back(far);
  index.add(*hash_at(far), far, hash_at);
  each_found_once("after the highest place: ");
}

// A table that grows files each place again, once, under the hash of its
// text as the documents hold it then: a place whose text changed is found
// under the new one only, a place whose document lost its text is dropped,
// and one filed twice under a text (a document replaced in its place) comes
// back once.
TEST(PlaceIndex, GrowingFilesEveryPlaceOnceUnderItsTextAsItIsNow) {
  std::vector<std::optional<std::string>> texts;
  auto hash_at = [&](std::size_t at) -> std::optional<std::uint32_t> {
    if (at >= texts.size() || !texts[at]) return std::nullopt;
    return PlaceIndex::hash_of(*texts[at]);
  };
  PlaceIndex index;
  index.reserve(20);
  for (std::size_t at = 0; at < 12; ++at) {
    texts.push_back("t" + std::to_string(at));
    index.add(*hash_at(at), at, hash_at);
  }
  index.add(*hash_at(3), 3, hash_at);  // filed twice
  texts[4] = "moved";
  index.add(*hash_at(4), 4, hash_at);  // filed under its new text too
  texts[5].reset();                    // no text now
  const std::uint32_t was_4 = PlaceIndex::hash_of("t4"), was_5 = PlaceIndex::hash_of("t5");
  EXPECT_EQ(filed_under(index, was_4), std::vector<std::size_t>{4});  // passed over when read, until the table grows
  const std::size_t small = index.bytes();
  for (std::size_t at = 12; index.bytes() == small || index.growing(); ++at) {
    texts.push_back("t" + std::to_string(at));
    index.add(*hash_at(at), at, hash_at);
  }
  EXPECT_EQ(filed_under(index, *hash_at(3)), std::vector<std::size_t>{3});
  EXPECT_EQ(filed_under(index, PlaceIndex::hash_of("moved")), std::vector<std::size_t>{4});
  EXPECT_TRUE(filed_under(index, was_4).empty());
  EXPECT_TRUE(filed_under(index, was_5).empty());
  for (std::size_t at = 0; at < texts.size(); ++at)
    if (at != 5) EXPECT_EQ(filed_under(index, *hash_at(at)), std::vector<std::size_t>{at}) << at;
}

}  // namespace
}  // namespace vk::store
