#include "store/order.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <string_view>
#include <vector>

#include "core/number_text.hpp"
#include "store/time.hpp"

namespace vk::store {

namespace {

// A decimal number and nothing else: sign, digits, optional fraction and
// exponent ("12", "-1.5", ".5", "5.", "1e3"). Infinity and NaN do not read.
std::optional<double> decimal_number(std::string_view s) {
  return number_text::read(s, number_text::Words::Refused);
}

// One document's key for one sort member.
struct KeyValue {
  std::string_view text;
  std::int64_t integer = 0;
  double number = 0;
};

KeyValue key_of(const json::value& doc, const SortKey& key) {
  KeyValue k;
  const json::value* m = json::find(doc, key.member);
  if (!m) return k;
  switch (key.kind) {
    case KeyKind::Text:
      if (m->is_string()) k.text = m->get_string();
      break;
    case KeyKind::Time:
      if (m->is_string()) k.integer = parse_iso_millis(m->get_string()).value_or(0);
      break;
    case KeyKind::Number:
      if (m->is_int64()) k.number = static_cast<double>(m->get_int64());
      else if (m->is_uint64()) k.number = static_cast<double>(m->get_uint64());
      else if (m->is_double()) k.number = m->get_double();
      else if (m->is_string()) k.number = decimal_number(m->get_string()).value_or(0);
      if (std::isnan(k.number)) k.number = 0;  // keeps the order a strict weak one
      break;
    case KeyKind::Integer:
      // A document built in memory may hold a small non-negative integer
      // as uint64; it is the same integer.
      if (m->is_int64()) k.integer = m->get_int64();
      else if (m->is_uint64() && m->get_uint64() <= static_cast<std::uint64_t>(INT64_MAX))
        k.integer = static_cast<std::int64_t>(m->get_uint64());
      break;
  }
  return k;
}

// <0, 0, >0 in ascending order of the kind.
int compare(const KeyValue& a, const KeyValue& b, KeyKind kind) {
  switch (kind) {
    case KeyKind::Text: {
      int c = a.text.compare(b.text);  // char_traits<char>::compare orders bytes as unsigned
      return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    case KeyKind::Time:
    case KeyKind::Integer: return a.integer < b.integer ? -1 : (a.integer > b.integer ? 1 : 0);
    case KeyKind::Number: return a.number < b.number ? -1 : (a.number > b.number ? 1 : 0);
  }
  return 0;
}

int directed(const KeyValue& a, const KeyValue& b, const SortKey& key) {
  int c = compare(a, b, key.kind);
  return key.direction == Direction::Ascending ? c : -c;
}

// Each document's keys with its given place (document i read as doc(i)).
struct Entry {
  KeyValue first, second;
  std::size_t index;
};

template <class Doc>
std::vector<Entry> keyed(std::size_t n, Doc doc, const Ordering& ordering) {
  std::vector<Entry> entries(n);
  for (std::size_t i = 0; i < n; ++i) {
    entries[i].index = i;
    entries[i].first = key_of(doc(i), ordering.first);
    if (ordering.second) entries[i].second = key_of(doc(i), *ordering.second);
  }
  return entries;
}

// <0 when a's keys go first, 0 on a tie.
int ordered(const Entry& a, const Entry& b, const Ordering& ordering) {
  int c = directed(a.first, b.first, ordering.first);
  if (c == 0 && ordering.second) c = directed(a.second, b.second, *ordering.second);
  return c;
}

std::vector<std::size_t> places_of(const std::vector<Entry>& entries, std::size_t from, std::size_t to) {
  std::vector<std::size_t> order;
  order.reserve(to - from);
  for (std::size_t i = from; i < to; ++i) order.push_back(entries[i].index);
  return order;
}

// The positions of `n` documents in the order, ties in their given order.
template <class Doc>
std::vector<std::size_t> stable_order(std::size_t n, Doc doc, const Ordering& ordering) {
  auto entries = keyed(n, doc, ordering);
  std::stable_sort(entries.begin(), entries.end(),
                   [&](const Entry& a, const Entry& b) { return ordered(a, b, ordering) < 0; });
  return places_of(entries, 0, n);
}

// The positions [from, to) of stable_order's, the rest left unordered: ties
// are told apart by their given place, so that the selection is the stable
// sort's own.
template <class Doc>
std::vector<std::size_t> stable_order_between(std::size_t n, Doc doc, const Ordering& ordering, std::size_t from,
                                              std::size_t to) {
  auto entries = keyed(n, doc, ordering);
  auto before = [&](const Entry& a, const Entry& b) {
    const int c = ordered(a, b, ordering);
    return c != 0 ? c < 0 : a.index < b.index;
  };
  to = std::min(to, n);
  from = std::min(from, to);
  const auto at = [&](std::size_t i) { return entries.begin() + static_cast<std::ptrdiff_t>(i); };
  if (from > 0) std::nth_element(entries.begin(), at(from), entries.end(), before);
  std::partial_sort(at(from), at(to), entries.end(), before);
  return places_of(entries, from, to);
}

}  // namespace

void sort_docs(json::array& docs, const Ordering& ordering) {
  const std::size_t n = docs.size();
  if (n < 2) return;
  json::array sorted(docs.storage());
  sorted.reserve(n);
  for (std::size_t i : stable_order(n, [&](std::size_t i) -> const json::value& { return docs[i]; }, ordering))
    sorted.push_back(std::move(docs[i]));
  docs = std::move(sorted);
}

void sort_places(std::vector<const json::value*>& places, const Ordering& ordering) {
  const std::size_t n = places.size();
  if (n < 2) return;
  std::vector<const json::value*> sorted;
  sorted.reserve(n);
  for (std::size_t i : stable_order(n, [&](std::size_t i) -> const json::value& { return *places[i]; }, ordering))
    sorted.push_back(places[i]);
  places = std::move(sorted);
}

std::vector<const json::value*> places_in_order(const std::vector<const json::value*>& places,
                                                const Ordering& ordering, std::size_t from, std::size_t to) {
  std::vector<const json::value*> out;
  for (std::size_t i : stable_order_between(
           places.size(), [&](std::size_t i) -> const json::value& { return *places[i]; }, ordering, from, to))
    out.push_back(places[i]);
  return out;
}

void sort_docs(json::array& docs, const std::string& member, KeyKind kind, Direction direction) {
  sort_docs(docs, Ordering{SortKey{member, kind, direction}, std::nullopt});
}

void sort_docs_by_code(json::array& docs) { sort_docs(docs, "code", KeyKind::Text, Direction::Ascending); }

}  // namespace vk::store
