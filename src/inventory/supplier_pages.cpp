#include "inventory/supplier_pages.hpp"

#include <algorithm>
#include <utility>

#include "core/unicode.hpp"
#include "inventory/suppliers.hpp"
#include "store/page_values.hpp"

namespace vk::inventory {

namespace {

constexpr const char* kSearchedTexts[] = {"name", "contactEmail", "contactPhone", "contactPerson"};

bool blank(char ch) { return ch == ' ' || (ch >= '\t' && ch <= '\r'); }

}  // namespace

json::object suppliers_view(store::OrgDocs suppliers, const std::string& search, store::PageAt at) {
  std::string q = unicode::to_lower(search);
  while (!q.empty() && blank(q.back())) q.pop_back();
  q.erase(q.begin(), std::find_if_not(q.begin(), q.end(), blank));
  if (!q.empty()) {
    suppliers.keep_if([&](const json::value& s) {
      return std::any_of(std::begin(kSearchedTexts), std::end(kSearchedTexts), [&](const char* key) {
        const auto* t = json::find_string(s, key);
        return t && store::lowered_finds(std::string_view(t->data(), t->size()), q);
      });
    });
  }
  return store::page_of(suppliers, at);
}

Result<json::object> suppliers_page(const store::AppState& app, const auth::SessionState& session,
                                    const std::string& search, store::PageAt at) {
  auto suppliers = list_suppliers(app, session);
  if (!suppliers) return std::move(suppliers).take_error();
  return suppliers_view(std::move(*suppliers), search, at);
}

}  // namespace vk::inventory
