// What this process holds of a data root: the log it reads, how far it has
// applied it, the records the files do not hold yet, and the collections it
// keeps parsed, each with its indexes. Shared by the cache (journal.cpp),
// the replay (replay.cpp) and the fold (fold.cpp); every member is read and
// changed with DB_LOCK held. For the store's sources only.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "json/json.hpp"
#include "store/cache.hpp"
#include "store/doc_texts.hpp"
#include "store/intent.hpp"
#include "store/log.hpp"
#include "store/paths.hpp"
#include "store/positions.hpp"

namespace vk::store {

// Places by the hash of their text: no text is copied, and a look-up reads
// the documents it finds to tell them from another text's with the same hash.
using TextIndex = PlaceIndex;

// A collection as this process holds it: the documents, and the file they
// were read from (or that there was none).
struct Cached {
  bool exists = false;
  FileIdentity id;
  std::shared_ptr<const json::array> docs;
  std::shared_ptr<IdIndex> ids;  // of `docs`, when built
  // Of `docs`, by a top-level text member, each built at its first look; an
  // entry whose document no longer holds the text is passed over when read.
  std::map<std::string, TextIndex, std::less<>> texts;
};

// Log records as parsed once: shared, never changed, so that a fold can
// take them along without copying them.
using Records = std::vector<std::shared_ptr<const LogRecord>>;

// What this process knows of one data root. Every cached collection is up
// to date with the log through `applied`.
struct RootState {
  std::optional<Log> log;
  std::uint64_t applied = 0;
  Records tail;  // the log's records through `applied`
  // Each collection the tail's records name, with the last record that
  // names it: kept as records join and leave the tail, so that a fold's
  // plan, under the locks, need not look through thousands of records.
  std::map<std::string, std::uint64_t, std::less<>> touched;
  std::optional<Positions> positions;  // what the files hold, read when first needed
  std::unordered_map<std::string, Cached> cache;
  // Collections held as their files' text instead (doc_texts.hpp), each
  // with the file it was read from.
  struct HeldText {
    FileIdentity id;
    std::shared_ptr<const DocTexts> texts;
  };
  std::unordered_map<std::string, HeldText> texts;
};

RootState& state_of(const AppState& app);
std::filesystem::path log_dir(const AppState& app);

// The collection a step names; none for a step of another kind.
const boost::json::string* step_collection(const json::value& step);

// A record joins the tail; what it names is noted.
void add_to_tail(RootState& r, std::shared_ptr<const LogRecord> rec);
// The records through `seq` leave the tail (into `gone`, when given), and
// the collections only they named with them.
void trim_tail(RootState& r, std::uint64_t seq, Records* gone = nullptr);
// Lets go of every cached collection (and every one held as text) and of
// what the files were said to hold.
void drop_collections(RootState& r);

// Applies a step to a cached collection, its indexes kept with it (a copy of
// the documents keeps their places). A put replaces a document in its place
// or adds one at the end, where the index of ids has it; a removal or a whole
// replacement moves places, and the text indexes are built again when next
// looked at.
void apply_cached(Cached& cached, const json::object& step);

// Set when the log has grown past the size a fold is wanted at; read
// without DB_LOCK, so that asking never waits for a command.
extern std::atomic<bool> g_fold_wanted;

}  // namespace vk::store
