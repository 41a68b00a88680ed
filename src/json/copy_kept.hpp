// Copying documents out of a collection shared with the store's cache.
#pragma once

#include "json/json.hpp"

namespace vk::json {

// The documents for which pred holds, in order, each copied into storage of
// its own (a plain copy would point into the cache's arena without holding
// it): only what is kept is copied, never the whole collection.
template <class Pred>
array copy_kept(const array& docs, Pred pred) {
  array out;
  for (const auto& d : docs)
    if (pred(d)) out.push_back(value(d, boost::json::storage_ptr()));
  return out;
}

}  // namespace vk::json
