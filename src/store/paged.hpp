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

// {total, page, pageSize, rows}: `rows` copies the documents of the page
// (after any clamping), `page` the page served. Further members of a
// caller's figures go beside them.
json::object page_of(const OrgDocs& docs, PageAt at);

}  // namespace vk::store
