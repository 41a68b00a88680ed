// One person signed in on the computer: a sign-out, or another person's
// sign-in, in one process ends the session another process on the same data
// root holds, at that process's next command.
#include <gtest/gtest.h>

#include <memory>

#include "auth/rights_gate.hpp"
#include "auth/session.hpp"
#include "auth/signin.hpp"
#include "identity_harness.hpp"

namespace vk::testing {
namespace {

// A second process on the harness's data root: its own states, its session
// restored from the file as a start does.
struct OtherProcess {
  std::shared_ptr<store::AppState> app;
  std::shared_ptr<auth::SessionState> session = std::make_shared<auth::SessionState>();
  bridge::States states;

  explicit OtherProcess(TempRoot& root) : app(std::make_shared<store::AppState>(root.app())) {
    auth::restore_session(*session, store::secrets_dir(*app));
    states.manage(app);
    states.manage(session);
  }
  // What its next command's check finds.
  std::optional<std::string> next_command() {
    return auth::check_right(bridge::Right{bridge::Right::Access::SignedIn}, states);
  }
  bool signed_in() { return auth::current_user(*app, *session).has_value(); }
};

TEST(SessionAcrossProcesses, ASignOutOrAnotherSignInElsewhereEndsIt) {
  IdentityHarness h;
  h.sign_up_owner("ann@follow.test");
  const std::string org = h.reply("auth_get_current_user").at("sessionUser").at("publicMetadata").at("companyId").as_string().c_str();
  h.sign_up_member("bob@follow.test", org);  // Bob is signed in now
  h.sign_in("ann@follow.test");

  OtherProcess runner(h.root());
  EXPECT_EQ(runner.next_command(), std::nullopt);
  // Ann signing in again here keeps her session there.
  h.sign_in("ann@follow.test");
  EXPECT_EQ(runner.next_command(), std::nullopt);
  EXPECT_TRUE(runner.signed_in());

  // Bob's sign-in here ends Ann's there, and it stays ended.
  h.sign_in("bob@follow.test");
  EXPECT_EQ(runner.next_command(), "Not signed in");
  EXPECT_FALSE(runner.signed_in());
  h.sign_in("ann@follow.test");
  EXPECT_EQ(runner.next_command(), "Not signed in");

  // A sign-out here ends the session a process started with.
  OtherProcess window(h.root());
  EXPECT_EQ(window.next_command(), std::nullopt);
  EXPECT_EQ(h.call("auth_logout"), "null");
  EXPECT_EQ(window.next_command(), "Not signed in");
  EXPECT_FALSE(window.signed_in());
}

// Through the dispatcher: the process whose session ended answers the
// current user as nobody, and refuses what needs a person.
TEST(SessionAcrossProcesses, TheNextCommandAnswersAsSignedOut) {
  IdentityHarness h;
  h.sign_up_owner("cleo@follow.test");
  OtherProcess window(h.root());
  bridge::Registry r;
  auth::register_commands(r);
  auto run = [&](const char* command) {
    return bridge::dispatch_command(r, window.states, bridge::Invoke{command});
  };
  EXPECT_NE(run("auth_get_current_user")->text, "null");
  EXPECT_EQ(h.call("auth_logout"), "null");
  EXPECT_EQ(run("auth_get_current_user")->text, "null");
  auto refused = run("auth_list_offline_users");
  EXPECT_TRUE(refused->rejected);
  EXPECT_EQ(refused->text, "Not signed in");
}

}  // namespace
}  // namespace vk::testing
