// A sign-in holds across processes: each call below is its own run of the
// headless runner over one data root, which restores the stored session at
// start like the app does.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "auth/session.hpp"
#include "json/json.hpp"
#include "support/temp_root.hpp"

namespace vk::testing {
namespace {

namespace fs = std::filesystem;

// The runner of the same build (tools/runner/varkona-run beside src/).
fs::path runner() {
  // The link names the running test program. The first parent_path drops the program's name and
  // the next two climb two directories: /b/tests/auth/t gives /b, under which the runner is looked
  // for.
  fs::path self = fs::read_symlink("/proc/self/exe");
  return self.parent_path().parent_path().parent_path() / "tools" / "runner" / "varkona-run";
}

// Quotes a text for the shell. A single quote inside closes the quoting, adds an escaped quote and
// opens it again, so a'b becomes 'a'\''b'.
std::string quoted(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// Runs every command as a separate process over one temporary data root, so nothing but the files
// carries over from one call to the next. The root is passed on through the environment, which the
// child processes inherit.
class RunnerSessions : public ::testing::Test {
 protected:
  void SetUp() override {
    // Skipping here keeps the test body from running, so a build without the runner does not
    // report failures.
    if (!fs::exists(runner())) GTEST_SKIP() << "varkona-run is not built";
    ::setenv("VELK_DATA_DIR", root.path().c_str(), 1);
  }
  // The variable belongs to the whole test process and would otherwise still name this root in
  // later tests.
  void TearDown() override { ::unsetenv("VELK_DATA_DIR"); }
  // One process, one call: its output line.
  std::string run(const std::string& command, const std::string& args = "{}") {
    // The command name goes in unquoted, so it must be a plain word. The JSON needs quoting for
    // its double quotes, and error output is dropped so that it cannot mix with the reply.
    std::string line = quoted(runner().string()) + " " + command + " " + quoted(args) + " 2>/dev/null";
    FILE* p = ::popen(line.c_str(), "r");
    std::string out;
    char buf[4096];
    while (p && std::fgets(buf, sizeof buf, p)) out += buf;
    if (p) ::pclose(p);
    // Takes off the final newline so that replies can be compared exactly. If the runner could not
    // be started, the result is an empty string.
    if (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
  }
  TempRoot root;
};

TEST_F(RunnerSessions, SignInHoldsForTheNextRunUntilSignOut) {
  auto signed_up = json::parse(run("auth_register_owner", R"({"email":"a@x.io","password":"pw","companyName":"Acme"})"));
  ASSERT_TRUE(signed_up.ok());
  auto current = json::parse(run("auth_get_current_user"));
  ASSERT_TRUE(current.ok());
  // The second process must rebuild the same user from disk that the first one returned at
  // sign-up.
  EXPECT_EQ(json::to_text(current->at("user")), json::to_text(signed_up->at("user")));
  EXPECT_EQ(run("auth_logout"), "null");
  EXPECT_EQ(run("auth_get_current_user"), "null");
  EXPECT_NE(run("auth_login", R"({"identifier":" A@X.IO ","password":"pw"})"), "null");
  EXPECT_EQ(run("admin_load_panel_cmd").rfind(R"({"companyContext":{"success":true,)", 0), 0u);
}

TEST_F(RunnerSessions, ADayOldSessionEndsAtTheNextStart) {
  run("auth_register_owner", R"({"email":"a@x.io","password":"pw","companyName":"Acme"})");
  fs::path file = root.secrets() / "session.json";
  auto session = auth::parse_session([&] {
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }());
  ASSERT_TRUE(session.ok());
  // Moves the stored time back by the full session length plus one minute, so the session is
  // clearly past its end without any waiting.
  session->timestamp -= auth::kSessionMillis + 60'000;
  std::ofstream(file) << auth::session_text(*session);
  EXPECT_EQ(run("auth_get_current_user"), "null");
  // The expired session is removed from disk, not merely ignored.
  EXPECT_FALSE(fs::exists(file));
}

// Every call a fresh process: joining a company, its approval and module rights.
TEST_F(RunnerSessions, JoinApprovalAndRightsAcrossRestarts) {
  auto owner = json::parse(run("auth_register_owner", R"({"email":"o@x.io","password":"pw","companyName":"Acme"})"));
  ASSERT_TRUE(owner.ok());
  std::string company(owner->at("user").at("companyId").as_string());
  // The sign-up replaces the owner's stored session with the member's. Its ownerId "x" is not the
  // real owner, yet the request still appears in the owner's panel below.
  auto member = json::parse(run("auth_register_join", R"({"email":"m@x.io","password":"pw","companyId":")" + company +
                                                          R"(","companyName":"Acme","ownerId":"x"})"));
  ASSERT_TRUE(member.ok());
  std::string member_id(member->at("user").at("id").as_string());
  // The member is signed in but not yet approved, so the company check fails. The runner marks a
  // rejected command with the word REJECTED before its message.
  EXPECT_EQ(run("users_get_members_cmd"), R"(REJECTED "No company linked to this account")");
  run("auth_login", R"({"identifier":"o@x.io","password":"pw"})");
  auto panel = json::parse(run("admin_load_panel_cmd"));
  ASSERT_TRUE(panel.ok());
  std::string request(panel->at("joinRequests").at(0).at("_id").as_string());
  EXPECT_EQ(run("admin_approve_join_request_cmd", R"({"requestId":")" + request + "\"}"), R"({"success":true,"data":null})");
  // A request can be approved once; the second process finds it already settled and answers with
  // success false.
  EXPECT_EQ(run("admin_approve_join_request_cmd", R"({"requestId":")" + request + "\"}"),
            R"({"success":false,"error":"Request is not pending"})");
  EXPECT_EQ(run("admin_update_user_modules_cmd", R"({"input":{"userId":")" + member_id + R"(","allowedModules":["pos"]}})"),
            R"({"success":true,"data":null})");
  // Signs the member in again, which gives a session user with the module rights the owner has
  // just set.
  auto signed_in = json::parse(run("auth_login", R"({"identifier":"m@x.io","password":"pw"})"));
  ASSERT_TRUE(signed_in.ok());
  EXPECT_EQ(json::to_text(signed_in->at("sessionUser").at("publicMetadata").at("allowedModules")), R"(["pos"])");
  auto created = json::parse(run("user_requests_create_user_request_cmd", R"({"data":{"issue":"Printer"}})"));
  ASSERT_TRUE(created.ok());
  // The new request is filed under the company's id, which shows that the approval linked the
  // member to it.
  EXPECT_EQ(created->at("data").at("orgId"), json::value(company));
  EXPECT_EQ(json::parse(run("user_requests_get_user_requests_for_current_org_cmd"))->at("data").as_array().size(), 1u);
}

}  // namespace
}  // namespace vk::testing
