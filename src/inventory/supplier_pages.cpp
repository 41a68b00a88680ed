/*
 * Builds one page of suppliers for a search. suppliers_page loads the session's suppliers, and
 * suppliers_view counts them, narrows them to the search and cuts the page.
 */
#include "inventory/supplier_pages.hpp"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <utility>

#include "inventory/suppliers.hpp"
#include "store/page_values.hpp"
#include "store/search.hpp"

namespace vk::inventory {

namespace {

constexpr const char* kSearchedTexts[] = {"name", "contactEmail", "contactPhone", "contactPerson", "city"};

bool has_status(const json::value& s, std::string_view status) {
  const auto* t = json::find_string(s, "status");
  return t && std::string_view(t->data(), t->size()) == status;
}

}  // namespace

json::object supplier_figures(const store::OrgDocs& suppliers) {
  std::uint64_t active = 0, inactive = 0;
  for (const auto& s : suppliers) {
    // A supplier with a missing or different status counts in `all` only, so active and inactive
    // need not add up to it.
    if (has_status(s, "active")) ++active;
    else if (has_status(s, "inactive")) ++inactive;
  }
  return json::object{{"all", suppliers.size()}, {"active", active}, {"inactive", inactive}};
}

json::object suppliers_view(store::OrgDocs suppliers, const std::string& search, store::PageAt at) {
  // Counted before keep_if drops suppliers: with 5 suppliers and 2 found, `all` stays 5 while the
  // page is cut from the 2.
  json::object figures = supplier_figures(suppliers);
  // An empty search keeps every supplier.
  const store::Search words(search);
  if (!words.empty())
    suppliers.keep_if([&](const json::value& s) { return words.finds_members(s, kSearchedTexts); });
  json::object reply = store::page_of(suppliers, at);
  reply["figures"] = std::move(figures);
  return reply;
}

Result<json::object> suppliers_page(const store::AppState& app, const auth::SessionState& session,
                                    const std::string& search, store::PageAt at) {
  auto suppliers = list_suppliers(app, session);
  if (!suppliers) return std::move(suppliers).take_error();
  return suppliers_view(std::move(*suppliers), search, at);
}

}  // namespace vk::inventory
