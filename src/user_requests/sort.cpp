/*
 * Fixes the key, text comparison and direction, and leaves the sorting to store::sort_docs.
 */
#include "user_requests/sort.hpp"

#include "store/order.hpp"

namespace vk::user_requests {

void sort_docs_by_created_at_desc(json::array& docs) {
  store::sort_docs(docs, "createdAt", store::KeyKind::Text, store::Direction::Descending);
}

}  // namespace vk::user_requests
