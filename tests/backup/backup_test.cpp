// The backup's server part: export of the stored files and the merge that
// adds what is missing and overwrites nothing.
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "auth/identity_harness.hpp"
#include "backup/backup.hpp"

namespace vk::testing {
namespace {

backup::Answer export_of(IdentityHarness& h) { return backup::export_backup(h.app(), h.session()); }
backup::Answer merge_into(IdentityHarness& h, const std::string& body) {
  return backup::merge_backup(h.app(), h.session(), body);
}

TEST(Backup, OnlyTheOwnerMayExportOrMerge) {
  IdentityHarness h;
  auto a = export_of(h);
  EXPECT_EQ(a.status, 403);
  EXPECT_EQ(a.json, R"({"error":"Not signed in"})");
  auto owner = h.sign_up_owner("o@x.io");
  h.sign_up_member("m@x.io", text_at(owner, "user.companyId"));
  EXPECT_EQ(merge_into(h, R"({"files":{}})").json, R"({"error":"No company linked to this account"})");
}

TEST(Backup, ExportHoldsTheStoredFilesAndTheAccountsButNoSession) {
  IdentityHarness h;
  h.sign_up_owner("o@x.io");
  auto a = export_of(h);
  ASSERT_EQ(a.status, 200) << a.json;
  auto files = json::parse(a.json)->at("files").as_object();
  std::set<std::string> names;
  for (auto& kv : files) names.insert(std::string(kv.key()));
  EXPECT_EQ(names, (std::set<std::string>{"offline-users.json", "orgs.organizations.json", "users.accounts.json"}));
  EXPECT_EQ(files.at("offline-users.json"), json::value(h.secret_text("offline-users.json")));
  std::ifstream in(h.root().db() / "users.accounts.json");
  EXPECT_EQ(files.at("users.accounts.json"), json::value(std::string(std::istreambuf_iterator<char>(in), {})));
  EXPECT_NE(files.at("users.accounts.json").as_string().find("\"algo\":\"AES-256-GCM\""), std::string::npos);  // still encrypted
}

TEST(Backup, MergeAddsWhatIsMissingAndSkipsTheRest) {
  IdentityHarness from;
  from.sign_up_owner("a@x.io", "Alpha");
  from.put_docs("user_requests", json::parse(R"([{"_id":"r1","orgId":"o"},{"_id":{"$oid":"r2"}},{"note":"no id"}])")->get_array());
  std::string archive = export_of(from).json;

  IdentityHarness to;
  to.sign_up_owner("b@x.io", "Beta");
  to.put_docs("user_requests", json::parse(R"([{"_id":{"$oid":"r1"},"orgId":"mine"}])")->get_array());
  auto first = merge_into(to, archive);
  ASSERT_EQ(first.status, 200) << first.json;
  // orgs +1, users +1, user_requests +2 (r2 and the one without id), r1 skipped.
  EXPECT_EQ(first.json, R"({"totals":{"added":4,"skipped":1},"secrets":{"skipped":false,"applied":true}})");
  EXPECT_EQ(to.docs("orgs").size(), 2u);
  EXPECT_EQ(text_at(to.docs("user_requests")[0], "orgId"), "mine");  // never overwritten
  EXPECT_EQ(text_at(to.sign_in("a@x.io"), "user.email"), "a@x.io");

  to.sign_in("b@x.io");
  auto again = merge_into(to, archive);
  EXPECT_EQ(again.json, R"({"totals":{"added":0,"skipped":5},"secrets":{"skipped":true,"applied":false}})");
  EXPECT_EQ(to.docs("user_requests").size(), 3u);
}

TEST(Backup, SignedOutMergeOnlyOnADataRootWithoutAccounts) {
  IdentityHarness from;
  from.sign_up_owner("a@x.io", "Alpha");
  std::string archive = export_of(from).json;

  IdentityHarness fresh;
  EXPECT_EQ(export_of(fresh).status, 403);  // the export stays the owner's
  auto restored = merge_into(fresh, archive);
  ASSERT_EQ(restored.status, 200) << restored.json;
  EXPECT_EQ(fresh.docs("orgs").size(), 1u);
  EXPECT_EQ(text_at(fresh.sign_in("a@x.io"), "user.email"), "a@x.io");

  IdentityHarness used;
  used.sign_up_owner("b@x.io", "Beta");
  used.reply("auth_logout", "{}");
  auto refused = merge_into(used, archive);
  EXPECT_EQ(refused.status, 403);
  EXPECT_EQ(refused.json, R"({"error":"Not signed in"})");
  EXPECT_EQ(used.docs("orgs").size(), 1u);
}

TEST(Backup, AnUnreadableArchiveChangesNothing) {
  IdentityHarness h;
  h.sign_up_owner("o@x.io");
  auto before = h.docs("orgs");
  EXPECT_EQ(merge_into(h, "not json").status, 400);
  EXPECT_EQ(merge_into(h, R"({"nofiles":1})").status, 400);
  EXPECT_EQ(merge_into(h, R"({"files":{"orgs.organizations.json":5}})").status, 400);
  auto undecipherable = json::Writer().begin_object().key("files").begin_object()
                            .key("orgs.organizations.json").string(R"([{"_id":"new"}])")
                            .key("users.accounts.json").string(kUndecipherable)
                            .end_object().end_object().take();
  auto refused = merge_into(h, undecipherable);
  EXPECT_EQ(refused.status, 400);
  EXPECT_NE(refused.json.find("users.accounts.json"), std::string::npos) << refused.json;
  EXPECT_EQ(json::to_text(h.docs("orgs")), json::to_text(before));
  // A plain array file, a session file and unknown names are handled without harm.
  auto plain = json::Writer().begin_object().key("files").begin_object()
                   .key("orgs.organizations.json").string(R"([{"_id":"new"}])")
                   .key("session.json").string("{}")
                   .key("../../etc/passwd").string("x")
                   .end_object().end_object().take();
  EXPECT_EQ(merge_into(h, plain).json, R"({"totals":{"added":1,"skipped":0},"secrets":{"skipped":false,"applied":false}})");
}

}  // namespace
}  // namespace vk::testing
