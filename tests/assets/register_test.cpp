// assets_* commands end to end.
#include "desk/desk_fixture.hpp"

namespace vk::assets {
// Sends asset commands through the registry as the signed-in owner and checks both replies and
// stored effects. Creation and patching come first, then assignment, lists and lookups over seeded
// rows, and last the case of one id held by two organisations. Throughout, the organisation comes
// from the session, not from the payload.
void register_commands(bridge::Registry&);
}

namespace vk::testing {
namespace {

class Assets : public DeskTest {
 protected:
  Assets() : DeskTest(assets::register_commands) {}
};

TEST_F(Assets, CreateAndPatchKeepTheOrganisation) {
  // The payload's _id and organisation fields are replaced or dropped, while its createdAt is
  // kept.
  auto a = ok("assets_create_asset_cmd", R"({"data":{"_id":"x","orgId":"o","companyId":"o","tag":"ASSET-001","createdAt":"mine"}})");
  std::string id = str(a, "_id");
  EXPECT_EQ(id.size(), 24u);
  EXPECT_EQ(str(a, "orgId"), company);
  EXPECT_EQ(json::find(a, "companyId"), nullptr);
  EXPECT_EQ(str(a, "createdAt"), "mine");
  EXPECT_EQ(fail("assets_create_asset_cmd", R"({"data":[]})"), "Invalid asset payload");
  auto up = ok("assets_update_asset_cmd", R"({"assetId":")" + id + R"(","data":{"orgId":"o","companyId":"o","status":null}})");
  EXPECT_EQ(str(up, "orgId"), company);
  EXPECT_EQ(json::find(up, "companyId"), nullptr);
  // The asset is looked up before the data is judged, so an unknown id is what gets reported even
  // with a bad payload.
  EXPECT_EQ(fail("assets_update_asset_cmd", R"({"assetId":"none","data":1})"), "Asset not found");
}

TEST_F(Assets, AssignmentListsAndLookups) {
  // Row b belongs through companyId and holds its user as an $oid object; both forms must match
  // like the plain ones. Row c shares the tag but is another organisation's.
  put("assets", R"([{"_id":"a","orgId":"ORG","tag":"ASSET-001","status":"active"},
                    {"_id":"b","companyId":"ORG","tag":"ASSET-001","status":"lost","assignedToUserId":{"$oid":"u2"}},
                    {"_id":"c","orgId":"other","tag":"ASSET-001","assignedToUserId":"u1"}])");
  ok("assets_assign_asset_to_user_cmd", R"({"assetId":"a","userId":"u9"})");
  // The second assignment replaces u9, and c, also held by u1, stays out of the list below.
  ok("assets_assign_asset_to_user_cmd", R"({"assetId":"a","userId":"u1"})");
  EXPECT_EQ(ids(h.list("assets_get_assets_by_user_cmd", R"({"userId":"u1"})")), "a");
  EXPECT_EQ(ids(h.list("assets_get_assets_by_user_cmd", R"({"userId":"u2"})")), "b");
  std::string org = R"("orgId":")" + company + "\"";
  EXPECT_EQ(ids(h.list("assets_get_assets_by_org_cmd", "{" + org + "}")), "a b");
  EXPECT_EQ(ids(h.list("assets_get_assets_by_status_cmd", "{" + org + R"(,"status":"lost"})")), "b");
  EXPECT_EQ(str(ok("assets_get_asset_by_tag_cmd", "{" + org + R"(,"tag":"ASSET-001"})"), "_id"), "a");
  // Tags are case-sensitive, and a miss is a success with null, not an error.
  EXPECT_EQ(call("assets_get_asset_by_tag_cmd", "{" + org + R"(,"tag":"asset-001"})"), R"({"success":true,"data":null})");
  EXPECT_EQ(ids(h.list("assets_get_assets_for_current_org_cmd", R"({"limit":1})")), "a");
  // The first 20 characters are exactly the part naming the argument; the wording after it is left
  // open.
  EXPECT_EQ(h.rejection("assets_get_assets_for_current_org_cmd", R"({"limit":-1})").substr(0, 20), "invalid args `limit`");
  EXPECT_EQ(fail("assets_get_asset_by_tag_cmd", R"({"tag":"x","orgId":"other"})"), "Cannot access another organization");
  // Reading a foreign asset looks like a miss, while changing it fails with an error.
  EXPECT_EQ(call("assets_get_asset_cmd", R"({"assetId":"c"})"), R"({"success":true,"data":null})");
  EXPECT_EQ(fail("assets_assign_asset_to_user_cmd", R"({"assetId":"c","userId":"me"})"), "Asset not found");
  EXPECT_EQ(call("assets_delete_asset_cmd", R"({"assetId":"a"})"), R"({"success":true,"data":true})");
  EXPECT_EQ(fail("assets_delete_asset_cmd", R"({"assetId":"a"})"), "Asset not found");
}

TEST_F(Assets, AnotherOrganisationsCopyOfAnIdIsNeverReached) {
  expect_same_id_kept_apart({"assets", "assetId", "assets_get_asset_cmd", "assets_update_asset_cmd", "assets_delete_asset_cmd"});
}

}  // namespace
}  // namespace vk::testing
