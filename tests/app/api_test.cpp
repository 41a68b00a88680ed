// Routing of the page's same-origin "/api/" requests.
#include <gtest/gtest.h>

#include "app/api.hpp"
#include "auth/identity_harness.hpp"

namespace vk::testing {
namespace {

// Calls the request handler directly with method, path and body, while the session moves from
// signed out to signed-in owner. The order matters: the refusal must come before the sign-up, and
// the merge posts back the backup just fetched.
TEST(Api, BackupRouteAndEverythingElse) {
  IdentityHarness h;
  auto denied = app::handle_api_request(h.states(), "GET", "/api/velk-backup", "");
  EXPECT_EQ(denied.status, 403);
  EXPECT_EQ(denied.json, R"({"error":"Not signed in"})");
  h.sign_up_owner("o@x.io");
  // The query string does not affect which route is matched.
  auto got = app::handle_api_request(h.states(), "GET", "/api/velk-backup?t=1", "");
  EXPECT_EQ(got.status, 200);
  EXPECT_EQ(got.json.rfind(R"({"files":{)", 0), 0u);
  // Restoring a backup over the data it came from adds nothing.
  auto merged = app::handle_api_request(h.states(), "POST", "/api/velk-backup", got.json);
  EXPECT_EQ(merged.status, 200);
  EXPECT_EQ(merged.json, R"({"totals":{"added":0,"skipped":2},"secrets":{"skipped":true,"applied":false}})");
  // A known path with another method gives 405, an unknown path 404.
  EXPECT_EQ(app::handle_api_request(h.states(), "DELETE", "/api/velk-backup", "").status, 405);
  auto other = app::handle_api_request(h.states(), "POST", "/api/sales/create", "{}");
  EXPECT_EQ(other.status, 404);
  EXPECT_EQ(other.json, R"({"error":"Not found"})");
  bridge::States empty;
  EXPECT_EQ(app::handle_api_request(empty, "GET", "/api/velk-backup", "").status, 503);
}

}  // namespace
}  // namespace vk::testing
