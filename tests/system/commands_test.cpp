// The prefix-less commands through the dispatcher: health, paths, the store
// inspection and the raw collection read and write.
#include <gtest/gtest.h>

#include <fstream>

#include "auth/identity_harness.hpp"
#include "bridge/registry.hpp"
#include "store/file.hpp"
#include "store/journal.hpp"
#include "support/temp_root.hpp"

namespace vk::system {
// Declared by hand, since no included header is relied on for it; the signature must stay the same
// as the definition's or the test will not link.
void register_commands(bridge::Registry& r);
}

namespace vk::system {
namespace {

namespace fs = std::filesystem;
using bridge::Answer;

// Dispatches against a registry holding this module's table alone, with no session managed, so the
// commands tested here have to work without anyone signed in. The managed AppState is a copy of
// the root's own: what a test writes through root_.app() and what a command reads meet in the same
// data root.
class SystemCommands : public ::testing::Test {
 protected:
  // Declared first and so destroyed last: the folder outlives the registry and the states that
  // work on it.
  vk::testing::TempRoot root_;
  bridge::Registry registry_;
  bridge::States states_;

  SystemCommands() {
    register_commands(registry_);
    states_.manage(std::make_shared<store::AppState>(root_.app()));
  }

  // An empty optional as body sends a call with no body at all, which differs from the text
  // "null", a body holding JSON null. A command that nothing handles fails the test and comes back
  // as a rejection, so callers can read the answer without checking for one.
  Answer run(const std::string& name, std::optional<std::string> body = "{}") {
    bridge::Invoke call{name, body ? std::optional<json::value>(json::parse(*body).value()) : std::nullopt};
    auto a = bridge::dispatch_command(registry_, states_, call);
    EXPECT_TRUE(a.has_value()) << name;
    return a.value_or(Answer::reject("not handled"));
  }
  std::string reply(const std::string& name, std::optional<std::string> body = "{}") {
    Answer a = run(name, std::move(body));
    EXPECT_FALSE(a.rejected) << a.text;
    return a.text;
  }
  std::string rejection(const std::string& name, std::optional<std::string> body = "{}") {
    Answer a = run(name, std::move(body));
    EXPECT_TRUE(a.rejected) << a.text;
    return a.text;
  }
};

TEST_F(SystemCommands, HealthIgnoresItsBody) {
  const std::string health = R"({"ok":true,"version":"0.1.0","backend":"webkitgtk"})";
  EXPECT_EQ(reply("health_check"), health);
  EXPECT_EQ(reply("health_check", R"({"extra":[1,2]})"), health);
  // A JSON null here and no body at all on the next call: two different inputs to the dispatcher,
  // with the same reply expected.
  EXPECT_EQ(reply("health_check", "null"), health);
  EXPECT_EQ(reply("health_check", std::nullopt), health);
}

TEST_F(SystemCommands, AppPaths) {
  const std::string r = root_.path().string();
  // Compared as exact text, so the order of the keys is pinned along with the paths.
  EXPECT_EQ(reply("get_app_paths"),
            R"({"data_root":")" + r + R"(","db_dir":")" + r + R"(/db/varkona","secrets_dir":")" + r + R"(/secrets"})");
  // The paths must still be answered once the folders are gone: the command may not depend on them
  // being there.
  fs::remove_all(root_.path());
  EXPECT_FALSE(run("get_app_paths").rejected);
}

TEST_F(SystemCommands, UnmanagedStateIsRefused) {
  // Dispatched by hand because run() passes the fixture's states, which do hold an AppState.
  bridge::States none;
  bridge::Invoke call{"get_app_paths"};
  auto a = bridge::dispatch_command(registry_, none, call);
  ASSERT_TRUE(a && a->rejected);
  EXPECT_EQ(a->text,
            "state not managed for field `state` on command `get_app_paths`. You must call `.manage()` before using "
            "this command");
}

// Sets up one file for each condition the listing must tell apart, then checks the exists flag,
// the encrypted flag and the document count. A file that cannot be read as a collection is still
// listed, with a count of 0, and does not make the command fail.
TEST_F(SystemCommands, ListCollectionsReportsEveryKnownFile) {
  ASSERT_TRUE(store::write_docs(root_.app(), "orgs", json::parse(R"([{"a":1},{"b":2}])")->get_array()));
  std::ofstream(root_.db() / "invoices.billing.json") << R"([1,2,3])";
  std::ofstream(root_.db() / "payments.transactions.json") << " \n";
  std::ofstream(root_.db() / "expenses.ledger.json") << R"({"v":2,"algo":"AES-256-GCM","iv":"","tag":"","data":""})";
  fs::create_directory(root_.db() / "budgets.json");
  ASSERT_TRUE(store::write_docs(root_.app(), "tasks", json::array{1}));
  // Settles orgs and tasks while the test key is still in force. The contacts written after the
  // switch get their own checkpoint before the key is put back, so that their file stays under the
  // other key.
  ASSERT_TRUE(store::checkpoint(root_.app()));
  // A file written under another key.
  ::setenv("LOCAL_DB_ENCRYPTION_KEY", "1111111111111111111111111111111111111111111111111111111111111111", 1);
  ASSERT_TRUE(store::write_docs(root_.app(), "contacts", json::array{1, 2}));
  ASSERT_TRUE(store::checkpoint(root_.app()));
  ::setenv("LOCAL_DB_ENCRYPTION_KEY", vk::testing::kTestKey, 1);

  json::array infos = json::parse(reply("list_db_collections"))->get_array();
  // The number of known collections, not of files made above: users is listed although it has no
  // file. Adding a known collection means raising this count.
  ASSERT_EQ(infos.size(), 39u);
  auto info = [&](const char* name) {
    for (auto& i : infos)
      if (i.at("collection") == name) return json::record_text(i.get_object());
    return std::string("missing");
  };
  const std::string db = root_.db().string();
  EXPECT_EQ(info("users"), R"({"collection":"users","file_name":"users.accounts.json","file_path":")" + db +
                               R"(/users.accounts.json","exists":false,"encrypted":false,"doc_count":0})");
  EXPECT_EQ(info("orgs"), R"({"collection":"orgs","file_name":"orgs.organizations.json","file_path":")" + db +
                              R"(/orgs.organizations.json","exists":true,"encrypted":true,"doc_count":2})");
  // Glues the three values into one word: a file that exists, is not encrypted and holds 3
  // documents gives "truefalse3".
  auto flags = [&](const char* name) {
    json::object o = json::parse(info(name))->get_object();
    return json::to_text(o["exists"]) + json::to_text(o["encrypted"]) + json::to_text(o["doc_count"]);
  };
  EXPECT_EQ(flags("invoices"), "truefalse3");
  // Only white space in the file: it exists but counts no documents.
  EXPECT_EQ(flags("payments"), "truefalse0");
  EXPECT_EQ(flags("expenses"), "truefalse0");
  // A folder stands at this name, which counts as existing and holds no documents.
  EXPECT_EQ(flags("budgets"), "truefalse0");
  // Two documents were written, but under the other key: the file is recognised as encrypted while
  // its count stays 0.
  EXPECT_EQ(flags("contacts"), "truetrue0");
  EXPECT_EQ(flags("tasks"), "truetrue1");
  EXPECT_EQ(json::parse(info("accounting_settings"))->at("file_name"), "accounting_settings.json");
}

// The raw read and write, as the signed-in owner of an organisation.
class RawCollections : public ::testing::Test {
 protected:
  // The sign-up needs a working harness, so it runs in the body, after h_ is built; it also leaves
  // the owner signed in for the tests.
  RawCollections() : h_({&register_commands}) {
    org_ = std::string(vk::testing::at(h_.sign_up_owner("owner@acme.test"), "user.companyId").as_string());
  }
  vk::testing::IdentityHarness h_;
  std::string org_;
};

TEST_F(RawCollections, ReadAndWriteWholeCollections) {
  EXPECT_EQ(h_.reply_text("read_collection", R"({"collection":"school_classes"})"), "[]");
  EXPECT_EQ(h_.reply_text("write_collection", R"({"collection":"school_classes","docs":[{"z":1,"a":"x"},3,"t",null]})"),
            "null");
  // The object comes back with its keys sorted and the organisation's id stamped in as orgId; the
  // number, the string and the null have nowhere to carry an id and pass through unchanged.
  EXPECT_EQ(h_.reply_text("read_collection", R"({"collection":"school_classes"})"),
            R"([{"a":"x","orgId":")" + org_ + R"(","z":1},3,"t",null])");
  EXPECT_EQ(h_.reply_text("write_collection", R"({"collection":"school_classes","docs":[]})"), "null");
  // Without the checkpoint the write might not have reached the collection's own file yet. An
  // emptied collection keeps its file.
  ASSERT_TRUE(store::checkpoint(h_.app()));
  EXPECT_TRUE(fs::exists(h_.root().db() / "school_classes.json"));
  EXPECT_EQ(h_.reply_text("read_collection", R"({"collection":"school_classes"})"), "[]");
}

TEST_F(RawCollections, FiscalSecretsNeverLeaveAndSurviveARoundTrip) {
  const std::string org = org_;
  const std::string stored =
      R"([{"_id":"s1","activationKey":"ak","certificatePem":"CERT","deviceId":7,"orgId":")" + org +
      R"(","privateKeyPem":"KEY"},)"
      R"({"_id":"s2","deviceId":8,"orgId":"o2","privateKeyPem":"THEIRS"}])";
  // Put straight into the store, past the commands, so that secrets and another organisation's
  // document can be planted.
  h_.put_docs("zimra_fiscal_settings", json::parse(stored)->get_array());
  const std::string seen = h_.reply_text("read_collection", R"({"collection":"zimra_fiscal_settings"})");
  // Each secret is replaced by a flag saying that it is there, and the document of o2 is left out
  // altogether.
  EXPECT_EQ(seen, R"([{"_id":"s1","deviceId":7,"hasActivationKey":true,"hasCertificate":true,"hasPrivateKey":true,)"
                  R"("orgId":")" + org + R"("}])");
  // What the page read, changed and written back keeps the stored secrets.
  json::array back = json::parse(seen)->get_array();
  ASSERT_EQ(back.size(), 1u);
  // The document goes back with its three flags and without the secrets, as a page would send it,
  // with only deviceId changed from 7 to 9.
  back[0].get_object()["deviceId"] = 9;
  json::object body{{"collection", "zimra_fiscal_settings"}, {"docs", back}};
  EXPECT_EQ(h_.reply_text("write_collection", json::to_text(body)), "null");
  // The stored s1 has its secrets again and the flags are not kept. The other organisation's
  // document is untouched and comes first, with the written ones after it.
  EXPECT_EQ(json::to_text(h_.docs("zimra_fiscal_settings")),
            R"([{"_id":"s2","deviceId":8,"orgId":"o2","privateKeyPem":"THEIRS"},)"
            R"({"_id":"s1","activationKey":"ak","certificatePem":"CERT","deviceId":9,"orgId":")" + org +
                R"(","privateKeyPem":"KEY"}])");
}

// The raw commands stop at the organisation: another one's documents are
// neither seen nor replaced nor written into; device-wide ones stay whole.
TEST_F(RawCollections, OnlyTheOwnOrganisationsDocuments) {
  const std::string org = org_;
  // Another organisation can be named by orgId, as in t1, or by companyId alone, as in t3; both
  // must stay hidden and survive the write.
  h_.put_docs("tasks", json::parse(R"([{"_id":"t1","orgId":"other","n":1},{"_id":"t2","orgId":")" + org +
                                   R"(","n":2},{"_id":"t3","companyId":"other","n":3}])")
                           ->get_array());
  EXPECT_EQ(h_.reply_text("read_collection", R"({"collection":"tasks"})"),
            R"([{"_id":"t2","n":2,"orgId":")" + org + R"("}])");
  EXPECT_EQ(h_.reply_text("write_collection", R"({"collection":"tasks","docs":[{"_id":"t4","n":4}]})"), "null");
  // The write replaced only the organisation's own share: t2 is gone, t1 and t3 remain, and t4,
  // sent without an organisation, has been given this one's.
  EXPECT_EQ(json::to_text(h_.docs("tasks")),
            R"([{"_id":"t1","n":1,"orgId":"other"},{"_id":"t3","companyId":"other","n":3},)"
            R"({"_id":"t4","n":4,"orgId":")" + org + R"("}])");
  EXPECT_EQ(h_.rejection("write_collection", R"({"collection":"tasks","docs":[{"_id":"t5","orgId":"other"}]})"),
            "Document belongs to another organisation");
  // A user entry of no company may be added beside the organisation's own;
  // one of another company may not.
  EXPECT_EQ(h_.reply_text("write_collection", R"({"collection":"users","docs":[{"_id":"loose","email":"l@x"}]})"), "null");
  EXPECT_EQ(json::to_text(h_.docs("users")).find("\"loose\"") != std::string::npos, true);
  // A user entry names its company inside public_metadata rather than at the top level, and that
  // place is checked too.
  EXPECT_EQ(h_.rejection("write_collection",
                         R"({"collection":"users","docs":[{"_id":"u9","public_metadata":{"companyId":"other"}}]})"),
            "Document belongs to another organisation");
  // Still t1, t3 and t4: the refused t5 left nothing behind.
  EXPECT_EQ(h_.docs("tasks").size(), 3u);
  // Documents that name no organisation are device-wide and are read back whole, with no orgId
  // added.
  h_.put_docs("currencies", json::parse(R"([{"code":"USD"},{"code":"ZWG"}])")->get_array());
  EXPECT_EQ(h_.reply_text("read_collection", R"({"collection":"currencies"})"), R"([{"code":"USD"},{"code":"ZWG"}])");
  auto orgs = json::parse(h_.reply_text("read_collection", R"({"collection":"orgs"})"))->get_array();
  ASSERT_EQ(orgs.size(), 1u);
}

// Two owners on one device. A document answers to its orgId and to its
// companyId, so one naming both organisations would show in the other's
// books; a document whose `_id` the other's already has would stand for it.
// Neither is ever written.
TEST_F(RawCollections, NoDocumentReachesAnotherOrganisation) {
  const std::string alpha = org_;
  h_.put_docs("contacts", json::parse(R"([{"_id":"c1","orgId":")" + alpha + R"(","name":"Ann"}])")->get_array());
  // Signing up the second owner moves the session to beta, so the writes below are made as beta,
  // with alpha as the organisation to be protected.
  const std::string beta = vk::testing::text_at(h_.sign_up_owner("beta@b.test", "Beta"), "user.companyId");
  struct Case {
    const char* collection;
    std::string doc;
    const char* refusal;
  };
  // The first four name beta in orgId and alpha in companyId; the last two reuse alpha's contact
  // id c1. Ids also come wrapped as {"$oid": ...}, which must be seen as equal to the plain text,
  // or the wrapping would get past either check.
  const Case cases[] = {
      {"invoices", R"({"_id":"i1","orgId":")" + beta + R"(","companyId":")" + alpha + R"(","total":100000})",
       "Document names two organisations"},
      {"journal_entries", R"({"_id":"j1","orgId":{"$oid":")" + beta + R"("},"companyId":")" + alpha + R"("})",
       "Document names two organisations"},
      {"company_projects",
       R"({"_id":"p1","orgId":")" + beta + R"(","companyId":")" + alpha + R"(","type":"overrides"})",
       "Document names two organisations"},
      {"company_files", R"({"_id":"f1","orgId":")" + beta + R"(","companyId":")" + alpha + R"(","path":"a.md"})",
       "Document names two organisations"},
      {"contacts", R"({"_id":"c1","orgId":")" + beta + R"(","name":"Planted"})",
       "Document id belongs to another organisation"},
      {"contacts", R"({"_id":{"$oid":"c1"},"name":"Planted"})", "Document id belongs to another organisation"},
  };
  for (const auto& c : cases) {
    // The whole collection is compared as text before and after, so a refusal that had already
    // written part of the change would show.
    const std::string before = vk::testing::text_of(json::value(h_.docs(c.collection)));
    const std::string body = std::string(R"({"collection":")") + c.collection + R"(","docs":[)" + c.doc + "]}";
    EXPECT_EQ(h_.rejection("write_collection", body), c.refusal) << c.doc;
    EXPECT_EQ(vk::testing::text_of(json::value(h_.docs(c.collection))), before) << c.doc;
  }
  // The own organisation's document keeps its id, and ids of its own may repeat.
  EXPECT_EQ(h_.reply_text("write_collection", R"({"collection":"contacts","docs":[{"_id":"c2"},{"_id":"c2"}]})"),
            "null");
  // Alpha's c1 and the two documents that share the id c2.
  EXPECT_EQ(h_.docs("contacts").size(), 3u);
  // Naming the own organisation through companyId alone is accepted.
  EXPECT_EQ(h_.reply_text("write_collection", R"({"collection":"invoices","docs":[{"_id":"i2","companyId":")" +
                                                  beta + R"("}]})"),
            "null");
}

TEST_F(RawCollections, OnlyTheOrganisationOwner) {
  h_.reply_text("auth_logout");
  EXPECT_EQ(h_.rejection("read_collection", R"({"collection":"orgs"})"), "Not signed in");
  EXPECT_EQ(h_.rejection("write_collection", R"({"collection":"orgs","docs":[]})"), "Not signed in");
  auto owner = h_.sign_in("owner@acme.test");
  std::string company(vk::testing::at(owner, "user.companyId").as_string());
  // The sign-up replaces the owner's session with the member's, so the next call is made as the
  // member.
  h_.sign_up_member("member@acme.test", company);
  // A member still waiting for approval has no company yet.
  EXPECT_EQ(h_.rejection("write_collection", R"({"collection":"orgs","docs":[]})"), "No company linked to this account");
  // Two refused writes asked for an empty orgs collection; the organisation's record must still be
  // there.
  EXPECT_EQ(h_.docs("orgs").size(), 1u);
}

TEST_F(RawCollections, NamesThatAreNotPlainTouchNothing) {
  std::size_t before = 0;
  // Counts regular files through the whole data root, not just the collection folder, so a name
  // that led elsewhere inside it would be noticed.
  for (auto& e : fs::recursive_directory_iterator(h_.root().path())) before += e.is_regular_file();
  for (const char* name : {"../x", "a/b", "a.b", "a:b", "a b", ""}) {
    // One body serves both commands: the read is given docs as well, and the name is still what it
    // refuses.
    json::object body{{"collection", name}, {"docs", json::array{1}}};
    EXPECT_EQ(h_.rejection("write_collection", json::to_text(body)), "Invalid collection name") << name;
    EXPECT_EQ(h_.rejection("read_collection", json::to_text(body)), "Invalid collection name") << name;
  }
  std::size_t after = 0;
  for (auto& e : fs::recursive_directory_iterator(h_.root().path())) after += e.is_regular_file();
  EXPECT_EQ(after, before);
  EXPECT_FALSE(fs::exists(h_.root().path() / "x.collection.json"));
}

TEST_F(RawCollections, ArgumentRefusals) {
  EXPECT_EQ(h_.rejection("read_collection"),
            "invalid args `collection` for command `read_collection`: command read_collection missing required key "
            "collection");
  // A value of the wrong kind is described by its kind, with the value itself shown for a string
  // or an integer; a missing key has a different text.
  EXPECT_EQ(h_.rejection("write_collection", R"({"collection":"tasks","docs":{"a":1}})"),
            "invalid args `docs` for command `write_collection`: invalid type: map, expected a sequence");
  EXPECT_EQ(h_.rejection("write_collection", R"({"collection":"tasks","docs":"x"})"),
            "invalid args `docs` for command `write_collection`: invalid type: string \"x\", expected a sequence");
  EXPECT_EQ(h_.rejection("write_collection", R"({"collection":"tasks"})"),
            "invalid args `docs` for command `write_collection`: command write_collection missing required key docs");
  EXPECT_EQ(h_.rejection("read_collection", R"({"collection":5})"),
            "invalid args `collection` for command `read_collection`: invalid type: integer `5`, expected a string");
  EXPECT_FALSE(fs::exists(h_.root().db() / "tasks.work.json"));
}

TEST_F(RawCollections, StoreFailuresRejectWithTheStoreText) {
  h_.corrupt("tasks");
  EXPECT_EQ(h_.rejection("read_collection", R"({"collection":"tasks"})"),
            "decrypt failed (varkona:tasks.work.json): cipher operation failed");
  // Text that is not JSON has its own message, apart from the failed decryption above; both name
  // the file.
  std::ofstream(h_.root().db() / "budgets.json") << "not json";
  EXPECT_EQ(h_.rejection("read_collection", R"({"collection":"budgets"})"), "corrupt local database (varkona:budgets.json)");
  // A folder takes the place of the collection's file, so the write cannot put its file there.
  // Only the end of the message is compared, the system's text for error 21, EISDIR on Linux.
  fs::create_directories(h_.root().db() / "contacts.crm.json" / "x");
  const std::string failed = h_.rejection("write_collection", R"({"collection":"contacts","docs":[]})");
  EXPECT_TRUE(failed.ends_with("Is a directory (os error 21)")) << failed;
}

}  // namespace
}  // namespace vk::system
