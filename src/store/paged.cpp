/*
 * Cuts one page out of a list. page_span fits the asked page and size to the total, page_of copies
 * the rows between its bounds, and page_reply puts them beside the figures served.
 */
#include "store/paged.hpp"

#include <algorithm>

namespace vk::store {

PageSpan page_span(std::uint64_t total, PageAt at) {
  const std::uint64_t size = std::clamp<std::uint64_t>(at.pageSize, 1, kMostPerPage);
  // Counted from 0: 51 rows of 25 give 50 / 25 = 2. An empty list is taken apart because total - 1
  // would wrap round.
  const std::uint64_t last = total == 0 ? 0 : (total - 1) / size;
  // Held to the last page before the multiplication below, so a huge page number cannot overflow
  // it.
  const std::uint64_t page = std::min(at.page, last);
  const std::uint64_t from = std::min<std::uint64_t>(page * size, total);
  const std::uint64_t to = std::min<std::uint64_t>(from + size, total);
  return {page, size, from, to};
}

json::object page_of(const OrgDocs& docs, PageAt at) {
  const std::uint64_t total = docs.size();
  const PageSpan span = page_span(total, at);
  json::array rows;
  const auto places = docs.places_between(span.from, span.to);
  rows.reserve(places.size());
  for (const json::value* d : places) rows.push_back(*d);
  return page_reply(total, span, std::move(rows));
}

json::object page_reply(std::uint64_t total, const PageSpan& span, json::array rows) {
  json::object out;
  out["total"] = total;
  out["page"] = span.page;
  out["pageSize"] = span.pageSize;
  out["rows"] = std::move(rows);
  return out;
}

}  // namespace vk::store
