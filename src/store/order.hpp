// Stable in-memory ordering of document lists on one member (and an
// optional second one for ties), read by one of four key kinds.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "json/json.hpp"

namespace vk::store {

enum class KeyKind { Text, Time, Number, Integer };
enum class Direction { Ascending, Descending };

struct SortKey {
  std::string member;
  KeyKind kind;
  Direction direction;
};

struct Ordering {
  SortKey first;
  std::optional<SortKey> second;
};

void sort_docs(json::array& docs, const Ordering& ordering);
void sort_docs(json::array& docs, const std::string& member, KeyKind kind, Direction direction);
// {code, text, ascending}
void sort_docs_by_code(json::array& docs);
// The same orders over documents held elsewhere, moving only the pointers.
void sort_places(std::vector<const json::value*>& places, const Ordering& ordering);
// The places [from, to) of the order sort_places gives (ties included),
// without ordering the others: about n + k log n comparisons for k places of
// n, what a page or a limited list needs of a long list.
std::vector<const json::value*> places_in_order(const std::vector<const json::value*>& places,
                                                const Ordering& ordering, std::size_t from, std::size_t to);

}  // namespace vk::store
