// finish_intents as the command dispatcher calls it before every command:
// the folder `intents` is listed only when it may hold a record, that is
// when it no longer stands as it stood (its inode, size and times) when it
// was last found to hold none. A record made since changes the folder's
// times, and so does one made and cleared; a stamp too close to the look
// that found the folder empty is not trusted (a change within the same tick
// of the file system's clock would leave it as it was), so that folder is
// listed again at the next command.
#pragma once

#include <cstddef>

#include "core/result.hpp"
#include "store/paths.hpp"

namespace vk::store {

// The caller holds the data root's lock.
Result<std::size_t> finish_pending_intents(const AppState& app);

}  // namespace vk::store
