// Assets a page at a time: counts over every asset, a tab's assets and the
// pages covering them.
#include "desk/desk_fixture.hpp"

namespace vk::assets {
// Runs the paged asset query against stored rows and compares its rows, counts and totals. The
// fixture registers the asset commands, and two small helpers build the request and flatten the
// returned ids into one string, so order and membership are checked together.
void register_commands(bridge::Registry&);
}

namespace vk::testing {
namespace {

class AssetPages : public DeskTest {
 protected:
  AssetPages() : DeskTest(assets::register_commands) {}
  // The rest is pasted after orgId, so it must be empty or begin with a comma.
  json::value page(const std::string& rest) { return ok("assets_get_assets_page_cmd", R"({"orgId":")" + company + "\"" + rest + "}"); }
  static std::string ids(const json::value& v) {
    std::string out;
    for (const auto& d : v.at("rows").get_array()) out += str(d, "_id") + " ";
    return out;
  }
};

TEST_F(AssetPages, CountsEveryAssetAndPagesATabsAssets) {
  put("assets", R"([
    {"_id":"a","orgId":"ORG","status":"active","createdAt":"2026-01-01T00:00:00.000Z"},
    {"_id":"b","orgId":"ORG","status":"maintenance","createdAt":"2026-01-02T00:00:00.000Z"},
    {"_id":"c","orgId":"ORG","status":"retired","createdAt":"2026-01-03T00:00:00.000Z"},
    {"_id":"d","orgId":"ORG","status":"active","createdAt":"2026-01-04T00:00:00.000Z"},
    {"_id":"x","orgId":"other","status":"active","createdAt":"2026-01-05T00:00:00.000Z"}])");
  auto all = page("");
  const std::string every = ids(all);
  EXPECT_EQ(every.size(), 8u);  // the organisation's four, in the list's order
  // The retired asset shows up only in the total, so 2 and 1 do not add up to 4.
  EXPECT_EQ(text_of(all.at("counts")), R"({"active":2,"maintenance":1,"total":4})");
  auto active = page(R"(,"tab":"active")");
  EXPECT_EQ(text_of(active.at("total")), "2");
  for (const auto& d : active.at("rows").get_array()) EXPECT_EQ(str(d, "status"), "active");
  EXPECT_EQ(ids(page(R"(,"tab":"maintenance")")), "b ");
  // Pages count from 0. Two pages of two joined must equal the full list, so no asset is repeated
  // or lost between them.
  std::string paged;
  for (int p = 0; p < 2; ++p) paged += ids(page(R"(,"paging":{"page":)" + std::to_string(p) + R"(,"pageSize":2})"));
  EXPECT_EQ(paged, every);
}

}  // namespace
}  // namespace vk::testing
