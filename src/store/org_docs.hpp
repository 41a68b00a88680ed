// An organisation's documents of one collection read where the store's
// cache keeps them, without a copy: what a figure is counted over, and what
// a list replies with. A view holds the collection's documents as they stood
// when it was taken; keeping, ordering and cutting it moves only pointers.
// An ordering is noted and done when the documents are first looked at in
// order: a list cut to its first few, or to one page, then only selects
// those (in the order the stable sort gives, ties included) instead of
// ordering every document.
#pragma once

#include <cstddef>
#include <algorithm>
#include <iterator>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/result.hpp"
#include "json/json.hpp"
#include "store/order.hpp"
#include "store/paths.hpp"

namespace vk::store {

class OrgDocs {
  using Places = std::vector<const json::value*>;

 public:
  // Goes through the documents in stored order, as `const json::value&`.
  class iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = json::value;
    using difference_type = std::ptrdiff_t;
    using pointer = const json::value*;
    using reference = const json::value&;
    iterator() = default;
    explicit iterator(Places::const_iterator at) : at_(at) {}
    reference operator*() const { return **at_; }
    pointer operator->() const { return *at_; }
    iterator& operator++() {
      ++at_;
      return *this;
    }
    iterator operator++(int) {
      iterator before = *this;
      ++at_;
      return before;
    }
    bool operator==(const iterator&) const = default;

   private:
    Places::const_iterator at_;
  };

  OrgDocs() = default;
  // The documents at the places given, in that order, of a collection's
  // shared documents, which the view holds.
  static OrgDocs of(std::shared_ptr<const json::array> held, Places places);
  // Every document of an array the caller keeps for as long as the view.
  OrgDocs(const json::array& docs);  // NOLINT: an array is a view of all its documents

  iterator begin() const { return iterator(settled().begin()); }
  iterator end() const { return iterator(settled().end()); }
  std::size_t size() const { return docs_.size(); }
  bool empty() const { return docs_.empty(); }

  // Keeps the documents for which pred holds, in order (before or after an
  // ordering: a stable sort keeps the order of those it keeps).
  template <class Pred>
  OrgDocs& keep_if(Pred pred) {
    std::erase_if(docs_, [&](const json::value* d) { return !pred(*d); });
    return *this;
  }
  // Orders the documents as sort_docs orders an array (stable).
  OrgDocs& sort(const Ordering& ordering);
  OrgDocs& sort(const std::string& member, KeyKind kind, Direction direction);
  // Orders the documents by a key read once from each (stable): a sort that
  // read a date or an amount again in every comparison would do so hundreds
  // of thousands of times over a large list.
  template <class KeyOf, class Less>
  OrgDocs& sort_by_key(KeyOf key_of, Less less) {
    settled();
    using Key = std::decay_t<decltype(key_of(std::declval<const json::value&>()))>;
    std::vector<std::pair<Key, const json::value*>> keyed;
    keyed.reserve(docs_.size());
    for (const json::value* d : docs_) keyed.emplace_back(key_of(*d), d);
    std::stable_sort(keyed.begin(), keyed.end(), [&](const auto& a, const auto& b) { return less(a.first, b.first); });
    for (std::size_t i = 0; i < keyed.size(); ++i) docs_[i] = keyed[i].second;
    return *this;
  }
  // Keeps the first `limit` documents.
  OrgDocs& keep_first(std::size_t limit);

  std::span<const json::value* const> places() const { return settled(); }
  // The documents [from, to) in order, the others left as they are.
  std::vector<const json::value*> places_between(std::size_t from, std::size_t to) const;
  // The documents as one JSON array: the text json::to_text gives a copy of
  // them in an array.
  std::string text() const;
  // A copy of the documents, for a caller that changes them.
  json::array copy() const;

 private:
  friend Result<OrgDocs> view_org_docs(const AppState& app, std::string_view collection, std::string_view org_id);
  // The documents in order, a noted ordering done first.
  const Places& settled() const;
  std::shared_ptr<const json::array> held_;
  mutable Places docs_;
  mutable std::optional<Ordering> ordering_;  // noted, not yet done
};

// The organisation's documents (doc_in_org), as list_org_docs gives them.
Result<OrgDocs> view_org_docs(const AppState& app, std::string_view collection, std::string_view org_id);

}  // namespace vk::store
