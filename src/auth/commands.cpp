// auth_* commands: device profiles, sign-in, sign-up, current user, sign-out.
#include "auth/command_states.hpp"
#include "auth/profiles.hpp"
#include "auth/rights_gate.hpp"
#include "auth/session.hpp"
#include "auth/signin.hpp"
#include "auth/signup.hpp"
#include "bridge/call.hpp"

namespace vk::auth {

namespace {

using bridge::Call;

// Ends a command whose function yields text or an error: exactly one of reply and rejection is
// sent.
void reply_text(Call& c, Result<std::string> r) {
  if (r) c.reply_text(std::move(r).value());
  else c.reject(r.error());
}

// Shared by both sign-up commands, so they read the person's arguments under the same keys and in
// the same order, before the company's. The two names and the user name may be absent.
SignUpPerson person_args(Call& c) {
  SignUpPerson p;
  p.email = c.text("email");
  p.password = c.text("password");
  p.username = c.opt_text("username");
  p.firstName = c.opt_text("firstName");
  p.lastName = c.opt_text("lastName");
  return p;
}

}  // namespace

void register_commands(bridge::Registry& r) {
  // Every command's right is checked here before its handler runs.
  r.set_gate(check_right);
  // Needs only the data root, as do the next two commands; they take no session, so they can
  // answer before anyone has signed in.
  r.add("auth_has_users", [](Call& c) {
    auto& app = c.state<store::AppState>("app");
    auto has = has_users(app);
    if (has) c.reply_text(*has ? "true" : "false");
    else c.reject(has.error());
  });
  r.add("auth_list_companies", [](Call& c) { reply_text(c, list_companies(c.state<store::AppState>("app"))); });
  r.add("auth_list_public_profiles",
        [](Call& c) { reply_text(c, list_public_profiles(c.state<store::AppState>("app"))); });
  r.add("auth_list_offline_users", [](Call& c) {
    auto s = bind_states(c);
    reply_text(c, list_offline_users(s.app, s.session));
  });
  r.add("auth_delete_offline_user", [](Call& c) {
    auto s = bind_states(c);
    auto user_id = c.text("userId");
    c.reply(delete_offline_account(s.app, s.session, user_id));
  });
  r.add("auth_login", [](Call& c) {
    auto s = bind_states(c);
    // Arguments are read into locals first because C++ does not fix the order in which a call's
    // arguments are evaluated. Read inside the login call, the password could be asked for before
    // the identifier.
    auto identifier = c.text("identifier");
    auto password = c.text("password");
    reply_text(c, login(s.app, s.session, identifier, password));
  });
  r.add("auth_get_current_user", [](Call& c) {
    auto s = bind_states(c);
    // Having no current user is an ordinary answer here: the reply is null, not a rejection.
    c.reply_text(current_user(s.app, s.session).value_or("null"));
  });
  r.add("auth_logout", [](Call& c) {
    auto s = bind_states(c);
    // The secrets directory is passed along with the session state. A failed sign-out is rejected,
    // so the caller does not take it for done.
    auto out = sign_out(store::secrets_dir(s.app), s.session);
    if (out) c.reply_text("null");
    else c.reject(out.error());
  });
  r.add("auth_register_owner", [](Call& c) {
    auto s = bind_states(c);
    auto person = person_args(c);
    auto company_name = c.text("companyName");
    reply_text(c, register_owner(s.app, s.session, person, company_name));
  });
  r.add("auth_register_join", [](Call& c) {
    auto s = bind_states(c);
    auto person = person_args(c);
    auto company_id = c.text("companyId");
    auto company_name = c.text("companyName");
    auto owner_id = c.text("ownerId");
    reply_text(c, register_join(s.app, s.session, person, company_id, company_name, owner_id));
  });
}

}  // namespace vk::auth
