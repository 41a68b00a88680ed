// One page of a list, for a table the back end pages: the page asks for
// page N of a given size and gets those documents with the count of all.
#pragma once

#include <cstddef>
#include <cstdint>

#include "json/json.hpp"
#include "store/org_docs.hpp"

namespace vk::store {

inline constexpr std::uint64_t kMostPerPage = 500;

struct PageAt {
  std::uint64_t page = 0;      // from 0; beyond the last page, the last page
  std::uint64_t pageSize = 25; // 1 to kMostPerPage
};

// Where a page of `total` rows lies: the page and size served (after any
// clamping) and the rows [from, to) of the whole list.
struct PageSpan {
  std::uint64_t page = 0;
  std::uint64_t pageSize = 0;
  std::uint64_t from = 0;
  std::uint64_t to = 0;
};
PageSpan page_span(std::uint64_t total, PageAt at);

// {total, page, pageSize, rows}: `rows` copies the documents of the page
// (after any clamping), `page` the page served. Further members of a
// caller's figures go beside them.
json::object page_of(const OrgDocs& docs, PageAt at);
// {total, page, pageSize, rows} of rows the caller picked for the span.
json::object page_reply(std::uint64_t total, const PageSpan& span, json::array rows);

}  // namespace vk::store
