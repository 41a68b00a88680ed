/*
 * Builds one page of a tab's assets with the counts by status: assets_page gets the list through
 * the register, which checks session and organisation, and assets_view counts, filters and cuts
 * it.
 */
#include "assets/asset_pages.hpp"

#include <utility>

#include "assets/register.hpp"
#include "store/page_values.hpp"

namespace vk::assets {

json::object assets_view(store::OrgDocs assets, const std::string& tab, store::PageAt at) {
  std::uint64_t active = 0, maintenance = 0;
  for (const auto& a : assets) {
    if (store::member_is(a, "status", "active")) ++active;
    if (store::member_is(a, "status", "maintenance")) ++maintenance;
  }
  // Counted before keep_if narrows the list: with 5 assets, 3 of them active, the "active" tab
  // pages over 3 while counts.total stays 5.
  json::object counts;
  counts["total"] = static_cast<std::uint64_t>(assets.size());
  counts["active"] = active;
  counts["maintenance"] = maintenance;
  // Any other tab text, not just "all", leaves the list unfiltered.
  if (tab == "active" || tab == "maintenance")
    assets.keep_if([&](const json::value& a) { return store::member_is(a, "status", tab); });
  json::object out = store::page_of(assets, at);
  out["counts"] = std::move(counts);
  return out;
}

Result<json::object> assets_page(const store::AppState& app, const auth::SessionState& session, std::string_view org_id,
                                 const std::string& tab, store::PageAt at) {
  auto assets = get_assets_by_org(app, session, org_id);
  if (!assets) return std::move(assets).take_error();
  return assets_view(std::move(*assets), tab, at);
}

}  // namespace vk::assets
