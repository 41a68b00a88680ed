// The backup's server part: export of the stored files and the merge that
// adds what is missing and overwrites nothing.
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "auth/identity_harness.hpp"
#include "backup/backup.hpp"
#include "store/crypto.hpp"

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
  const std::string users(files.at("users.accounts.json").as_string());
  EXPECT_NE(users.find("\"algo\":\"AES-256-GCM\""), std::string::npos);  // still encrypted
  auto decoded = store::decode_collection_file(users, "varkona:users.accounts.json");
  ASSERT_TRUE(decoded) << decoded.error();
  EXPECT_EQ(json::to_text(json::value(*decoded)), json::to_text(json::value(h.docs("users"))));
}

// A collection file that does not open stops no export: the others are in
// it, with what the log holds past their files, and the one that does not
// is named.
TEST(Backup, AnExportHoldsEveryCollectionThatOpensAndNamesTheOneThatDoesNot) {
  IdentityHarness h;
  const std::string org = text_at(h.sign_up_owner("o@x.io"), "user.companyId");
  h.put_docs("contacts", json::parse(R"([{"_id":"c1","orgId":")" + org + R"("}])")->get_array());
  h.corrupt("contacts");
  h.put_docs("user_requests", json::parse(R"([{"_id":"r1","orgId":")" + org + R"("}])")->get_array());
  auto a = export_of(h);
  ASSERT_EQ(a.status, 200) << a.json;
  auto archive = json::parse(a.json)->as_object();
  auto files = archive.at("files").as_object();
  EXPECT_FALSE(files.contains("contacts.crm.json"));
  ASSERT_TRUE(files.contains("user_requests.collection.json")) << a.json;
  auto requests = store::decode_collection_file(std::string(files.at("user_requests.collection.json").as_string()),
                                                "varkona:user_requests.collection.json");
  ASSERT_TRUE(requests) << requests.error();
  EXPECT_EQ(requests->size(), 1u);
  EXPECT_TRUE(files.contains("users.accounts.json"));
  auto unreadable = archive.at("unreadable").as_array();
  ASSERT_EQ(unreadable.size(), 1u);
  EXPECT_EQ(unreadable[0].at("collection"), json::value("contacts"));
  EXPECT_EQ(unreadable[0].at("file"), json::value("contacts.crm.json"));
}

// Two organisations on one computer: each owner's backup holds only the own
// organisation's documents and members, and restores only into it.
TEST(Backup, AnOwnersBackupStopsAtTheOwnOrganisations) {
  IdentityHarness h;
  const std::string beta = text_at(h.sign_up_owner("b@x.io", "Beta"), "user.companyId");
  const std::string alpha = text_at(h.sign_up_owner("a@x.io", "Alpha"), "user.companyId");
  h.put_docs("user_requests", json::parse(R"([{"_id":"r1","orgId":")" + alpha + R"("},{"_id":"r2","orgId":")" + beta +
                                          R"("},{"_id":{"$oid":"r3"},"orgId":")" + alpha + R"("}])")
                                  ->get_array());
  h.put_docs("currencies", json::parse(R"([{"code":"USD"}])")->get_array());
  const std::string archive = export_of(h).json;
  auto files = json::parse(archive)->at("files").as_object();
  auto decoded = [&](const char* name) {
    return json::to_text(json::value(
        *store::decode_collection_file(files.at(name).as_string(), std::string("varkona:") + name)));
  };
  EXPECT_EQ(decoded("user_requests.collection.json"),
            R"([{"_id":"r1","orgId":")" + alpha + R"("},{"_id":{"$oid":"r3"},"orgId":")" + alpha + R"("}])");
  EXPECT_EQ(decoded("currencies.json"), R"([{"code":"USD"}])");
  EXPECT_EQ(json::parse(decoded("orgs.organizations.json"))->as_array().size(), 1u);
  const std::string accounts(files.at("offline-users.json").as_string());
  EXPECT_NE(accounts.find("a@x.io"), std::string::npos);
  EXPECT_EQ(accounts.find("b@x.io"), std::string::npos);

  // Restored after a loss: what is missing comes back, nothing is overwritten.
  h.put_docs("user_requests", json::parse(R"([{"_id":"r1","orgId":")" + alpha + R"(","note":"kept"},{"_id":"r2",)"
                                          R"("orgId":")" + beta + R"("}])")
                                  ->get_array());
  auto restored = merge_into(h, archive);
  EXPECT_EQ(restored.json, R"({"totals":{"added":1,"skipped":4},"secrets":{"skipped":true,"applied":false}})");
  EXPECT_EQ(h.docs("user_requests").size(), 3u);
  EXPECT_EQ(text_at(h.docs("user_requests")[0], "note"), "kept");

  // On another device, which holds no such organisation, it comes back whole.
  IdentityHarness fresh;
  fresh.sign_up_owner("c@x.io", "Gamma");
  auto moved = merge_into(fresh, archive);
  EXPECT_EQ(moved.json.rfind(R"({"totals":{"added":5,"skipped":0},"secrets":{"skipped":false,"applied":true}})", 0), 0u)
      << moved.json;

  // Another organisation's owner on the same device merges nothing of it.
  h.sign_in("b@x.io");
  h.put_docs("user_requests", json::array{});
  auto foreign = merge_into(h, archive);
  EXPECT_EQ(foreign.json, R"({"totals":{"added":0,"skipped":5},"secrets":{"skipped":true,"applied":false}})");
  EXPECT_TRUE(h.docs("user_requests").empty());
}

// An owner's archive cannot bring in an account of another organisation
// kept here by naming the own company in its metadata only: the account's
// companyId is its company.
TEST(Backup, AnArchivedAccountOfAnotherOrganisationStaysOut) {
  IdentityHarness h;
  const std::string alpha = text_at(h.sign_up_owner("a@x.io", "Alpha"), "user.companyId");
  const std::string beta = text_at(h.sign_up_owner("b@x.io", "Beta"), "user.companyId");
  const std::string crafted = R"([{"id":"e1","email":"e@x.io","passwordHash":"x","companyId":")" + alpha +
                              R"(","metadata":{"role":"owner","companyId":")" + beta + R"("},"createdAt":1}])";
  json::object files{{"offline-users.json", crafted}};
  auto merged = merge_into(h, json::to_text(json::value(json::object{{"files", files}})));
  EXPECT_EQ(merged.json, R"({"totals":{"added":0,"skipped":0},"secrets":{"skipped":true,"applied":false}})");
  EXPECT_EQ(h.secret_text("offline-users.json").find("e@x.io"), std::string::npos);
}

// A document naming the caller's organisation and another one at once would
// answer to both: the archive that holds one is refused whole; a document
// whose `_id` another organisation's document has is skipped.
TEST(Backup, AnArchiveCannotBringADocumentIntoAnotherOrganisation) {
  IdentityHarness h;
  const std::string alpha = text_at(h.sign_up_owner("a@x.io", "Alpha"), "user.companyId");
  h.put_docs("contacts", json::parse(R"([{"_id":"c1","orgId":")" + alpha + R"("}])")->get_array());
  const std::string beta = text_at(h.sign_up_owner("b@x.io", "Beta"), "user.companyId");
  auto archive_of = [](const char* file, const std::string& docs) {
    auto text = store::encrypt_collection(json::parse(docs)->get_array(), std::string("varkona:") + file);
    json::object files{{file, *text}};
    return json::to_text(json::value(json::object{{"files", files}}));
  };
  const std::string mixed = R"([{"_id":"ok","orgId":")" + beta + R"("},{"_id":"j9","orgId":")" + beta +
                            R"(","companyId":")" + alpha + R"("}])";
  auto refused = merge_into(h, archive_of("journal_entries.json", mixed));
  EXPECT_EQ(refused.status, 400);
  EXPECT_EQ(refused.json, R"({"error":"Backup file journal_entries.json: Document names two organisations"})");
  EXPECT_TRUE(h.docs("journal_entries").empty());

  auto planted = merge_into(h, archive_of("contacts.crm.json", R"([{"_id":"c1","orgId":")" + beta + R"("}])"));
  EXPECT_EQ(planted.json, R"({"totals":{"added":0,"skipped":1},"secrets":{"skipped":false,"applied":false}})");
  EXPECT_EQ(text_of(json::value(h.docs("contacts"))), R"([{"_id":"c1","orgId":")" + alpha + R"("}])");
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

// Restored into the data root it came from, an archive adds nothing that is
// still there, however it was edited since: a record is known by the first
// identity it carries, from `_id` down to the user name.
TEST(Backup, ARecordEditedSinceTheBackupIsNotAddedAgain) {
  IdentityHarness h;
  const std::string org = text_at(h.sign_up_owner("o@x.io", "Alpha"), "user.companyId");
  const std::string archive = export_of(h).json;
  json::array users = h.docs("users");
  ASSERT_EQ(users.size(), 1u);
  users[0].get_object()["firstName"] = "Renamed";
  h.put_docs("users", users);
  EXPECT_EQ(merge_into(h, archive).json.rfind(R"({"totals":{"added":0,)", 0), 0u);
  EXPECT_EQ(h.docs("users").size(), 1u);
  EXPECT_EQ(text_at(h.docs("users")[0], "firstName"), "Renamed");

  struct Case {
    const char* stored;    // as archived, then edited to carry "edited"
    const char* archived;  // another record: added beside it
  };
  const Case cases[] = {
      {R"({"_id":"a1","n":1})", R"({"_id":"a2","n":1})"},
      {R"({"_id":" ","id":"i1"})", R"({"_id":" ","id":"i2"})"},
      {R"({"invoiceId":"v1"})", R"({"invoiceId":"v2"})"},
      {R"({"orderId":"o1"})", R"({"orderId":"o2"})"},
      {R"({"orderNumber":"n1"})", R"({"orderNumber":"n2"})"},
      {R"({"poNumber":"p1"})", R"({"poNumber":"p2"})"},
      {R"({"orgId":"{org}","sku":"S1"})", R"({"orgId":"{org}","sku":"S2"})"},
      {R"({"clerkId":"c1"})", R"({"clerkId":"c2"})"},
      {R"({"orgId":"{org}","email":"Ann@x.io"})", R"({"orgId":"{org}","email":"bob@x.io"})"},
      {R"({"email":"Ann@x.io"})", R"({"email":"bob@x.io"})"},
      {R"({"username":"Ann"})", R"({"username":"bob"})"},
  };
  auto doc = [&](std::string text) {
    for (auto at = text.find("{org}"); at != std::string::npos; at = text.find("{org}")) text.replace(at, 5, org);
    return *json::parse(text);
  };
  for (const auto& c : cases) {
    json::value stored = doc(c.stored);
    const json::array as_archived{stored, doc(c.archived)};
    const std::string file = store::encrypt_collection(as_archived, "varkona:currencies.json").value();
    const std::string body = json::to_text(json::value(json::object{{"files", json::object{{"currencies.json", file}}}}));
    stored.get_object()["edited"] = true;
    h.put_docs("currencies", json::array{stored});
    EXPECT_EQ(merge_into(h, body).json, R"({"totals":{"added":1,"skipped":1},"secrets":{"skipped":false,"applied":false}})")
        << c.stored;
    json::array after = h.docs("currencies");
    ASSERT_EQ(after.size(), 2u) << c.stored;
    EXPECT_EQ(after[0], stored) << c.stored;
    EXPECT_EQ(after[1], doc(c.archived)) << c.stored;
  }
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
