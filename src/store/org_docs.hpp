// An organisation's documents of one collection read where the store's
// cache keeps them, without a copy: what a figure is counted over. A view
// holds the collection's documents as they stood when it was taken.
#pragma once

#include <cstddef>
#include <iterator>
#include <memory>
#include <string_view>
#include <vector>

#include "core/result.hpp"
#include "json/json.hpp"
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
  // Every document of an array the caller keeps for as long as the view.
  OrgDocs(const json::array& docs);  // NOLINT: an array is a view of all its documents

  iterator begin() const { return iterator(docs_.begin()); }
  iterator end() const { return iterator(docs_.end()); }
  std::size_t size() const { return docs_.size(); }
  bool empty() const { return docs_.empty(); }

 private:
  friend Result<OrgDocs> view_org_docs(const AppState& app, std::string_view collection, std::string_view org_id);
  std::shared_ptr<const json::array> held_;
  Places docs_;
};

// The organisation's documents (doc_in_org), as list_org_docs gives them.
Result<OrgDocs> view_org_docs(const AppState& app, std::string_view collection, std::string_view org_id);

}  // namespace vk::store
