// Ids of local accounts: "offline_{epoch ms}_{12 lower-case hex digits}".
// (Record ids of documents are store::new_object_id.)
#pragma once

#include <string>

namespace vk::auth {

std::string new_offline_user_id();

}  // namespace vk::auth
