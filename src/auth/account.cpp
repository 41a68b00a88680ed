/*
 * Falls through joined name, user name and e-mail to find the text that stands for an account.
 */
#include "auth/account.hpp"

#include "auth/text.hpp"

namespace vk::auth {

std::string user_display_name(const OfflineUser& account) {
  std::string name = joined_name(account.firstName, account.lastName);
  if (!name.empty()) return name;
  if (account.username) return *account.username;
  return email_local_part(account.email);
}

}  // namespace vk::auth
