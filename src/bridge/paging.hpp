// The page a command's optional "paging" argument asks for ({page, pageSize};
// absent: the first page of 25).
#pragma once

#include "bridge/call.hpp"
#include "bridge/records.hpp"
#include "store/paged.hpp"

namespace vk::bridge {

inline store::PageAt page_at(Call& c) {
  const PageInput p = c.opt_record<PageInput>("paging").value_or(PageInput{});
  return {p.page, p.pageSize};
}

}  // namespace vk::bridge
