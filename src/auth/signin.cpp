#include "auth/signin.hpp"

#include <system_error>

#include "auth/accounts.hpp"
#include "auth/password.hpp"
#include "auth/session.hpp"
#include "auth/session_user.hpp"
#include "auth/users_mirror.hpp"
#include "store/file.hpp"
#include "store/fs.hpp"
#include "store/intent.hpp"

namespace vk::auth {

void withdraw_session(const store::AppState& app, SessionState& session) {
  std::error_code ec;
  if (std::filesystem::remove(session_file(store::secrets_dir(app)), ec)) store::sync_dir(store::secrets_dir(app));
  (void)session.set(std::nullopt);
}

Result<std::string> login(const store::AppState& app, SessionState& session, std::string_view identifier,
                          std::string_view password) {
  auto secrets = store::secrets_dir(app);
  auto accounts = load_offline_users(secrets);
  if (!accounts) return std::move(accounts).take_error();
  const OfflineUser* account = find_offline_user(*accounts, identifier);
  if (!account || !verify_password_hex(password, account->passwordHash))
    return err("Invalid email/username or password");
  // The session file and the users mirror land together; the memory takes
  // the session once both are written. A failed sign-in leaves nobody
  // signed in. The accounts file holds all a sign-in needs: a users
  // collection that does not read locks nobody out, and is left as it is
  // (never written over), its mirror refreshed at a later sign-in.
  auto users = store::read_docs(app, "users");
  StoredSession signed_in = new_session(account->id, account->email);
  store::Intent intent;
  stage_session(intent, signed_in);
  if (users) {
    mirror_user_record(*users, *account);
    intent.replace("users", std::move(*users));
  }
  if (auto w = intent.commit(app); !w) {
    withdraw_session(app, session);
    return std::move(w).take_error();
  }
  if (auto s = session.set(std::move(signed_in)); !s) return std::move(s).take_error();
  return auth_result_text(*account);
}

std::optional<std::string> current_user(const store::AppState& app, const SessionState& session) {
  auto account = session_user(app, session);
  if (!account) return std::nullopt;
  return auth_result_text(*account);
}

}  // namespace vk::auth
