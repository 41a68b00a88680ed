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
  fs::path self = fs::read_symlink("/proc/self/exe");
  return self.parent_path().parent_path().parent_path() / "tools" / "runner" / "varkona-run";
}

std::string quoted(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

class RunnerSessions : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(runner())) GTEST_SKIP() << "varkona-run is not built";
    ::setenv("VELK_DATA_DIR", root.path().c_str(), 1);
  }
  void TearDown() override { ::unsetenv("VELK_DATA_DIR"); }
  // One process, one call: its output line.
  std::string run(const std::string& command, const std::string& args = "{}") {
    std::string line = quoted(runner().string()) + " " + command + " " + quoted(args) + " 2>/dev/null";
    FILE* p = ::popen(line.c_str(), "r");
    std::string out;
    char buf[4096];
    while (p && std::fgets(buf, sizeof buf, p)) out += buf;
    if (p) ::pclose(p);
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
  session->timestamp -= auth::kSessionMillis + 60'000;
  std::ofstream(file) << auth::session_text(*session);
  EXPECT_EQ(run("auth_get_current_user"), "null");
  EXPECT_FALSE(fs::exists(file));
}

}  // namespace
}  // namespace vk::testing
