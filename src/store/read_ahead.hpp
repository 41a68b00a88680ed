// Reading ahead: collections a first screen reads, read from their files on
// threads of their own while the program starts, so that the first command
// that reads them finds them held instead of decoding them on its own path.
//
// - read_ahead opens each named collection's file that this process does
//   not hold yet, and decodes them, largest first, on up to `threads`
//   threads at once, without any lock: a file is only ever replaced whole
//   (renamed into place), so an opened one reads as it was.
// - Each decoded collection then joins the cache as a command's read would
//   make it, under the data root's lock held for that collection alone: a
//   write another process left half-done is finished, what the log holds is
//   applied (a damaged log is set aside as by any command's catch-up), and
//   the documents join only while their file is still the one decoded, with
//   the log's records after the position that file holds. A file replaced
//   meanwhile (a fold by another process) is dropped and read afresh by the
//   next read.
// - A command that reads a collection while it is being decoded waits for
//   it rather than decoding the file a second time, and takes it as the
//   join would; one that reads it before it is opened reads it itself, and
//   the read ahead passes it over.
// - Nothing read ahead changes what a read answers. Any failure (a file
//   that does not decode, a log that does not read, a busy data root)
//   leaves the collection to the command's own read, which meets the same
//   failure and reports it.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.hpp"
#include "store/paths.hpp"
#include "store/root_state.hpp"

namespace vk::store {

// Starts reading the collections ahead and returns at once. Names this
// process already holds, and repeated names, are passed over.
void read_ahead(const AppState& app, std::vector<std::string> collections, unsigned threads);

// The same on the calling thread, returning once every collection has
// joined the cache or been dropped; `before_joining` runs after the decodes,
// before the first collection joins (where a test's other process writes).
// An error only when there is no at-rest key to read with.
Status read_ahead_now(const AppState& app, const std::vector<std::string>& collections, unsigned threads,
                      const std::function<void()>& before_joining = {});

// Waits until every read ahead started has ended (each collection held or
// dropped). The process's exit waits for the same.
void wait_for_read_ahead();

// For the cache (journal.cpp): the collection read ahead, as the cache keeps
// it and up to date through `r.applied`, when its file is still the one
// described by `exists` and `id`; waits while it is being decoded. None when
// nothing of it is read ahead, or what was read no longer stands. The caller
// holds DB_LOCK and has caught up.
std::optional<Cached> take_read_ahead(const AppState& app, RootState& r, std::string_view collection, bool exists,
                                      const FileIdentity& id);

}  // namespace vk::store
