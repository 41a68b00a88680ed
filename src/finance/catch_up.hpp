// The catch-up of the finance mirrors: what it has to look at since it last
// ran for an organisation in this process.
//
// A mirror is made at the write of its source (a sale, a till entry, a
// payroll record), so a catch-up only finds work where a source was stored
// some other way (a restore, a bulk import, a release before the mirrors).
// Its first run in a process looks at every source; later runs look only at
// the documents the log's records put since the last run, this process's
// and other processes' alike, and at every source again when they cannot
// tell what changed: a collection replaced whole, records folded meanwhile,
// a mirror removed, or a document of the mirrors' collection put without a
// mirror's reference (it may have taken a mirror's place).
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.hpp"
#include "json/json.hpp"
#include "store/docs.hpp"
#include "store/journal.hpp"
#include "store/paths.hpp"

namespace vk::finance {

// One catch-up: the collections it mirrors, and the collection of the
// mirrors, each of which carries a `sourceRef` beginning with one of the
// prefixes.
struct MirrorWatch {
  std::string_view name;
  std::vector<std::string_view> sources;
  std::string_view mirrors;
  std::vector<std::string_view> prefixes;
};

struct CatchUp {
  bool all = true;  // every source document
  // Else the ids of the documents put since, by collection (the sources'
  // and the mirrors' own), each once.
  std::map<std::string, std::vector<std::string>, std::less<>> put;
  store::LogMark now;  // what the catch-up is done through when it succeeds
};

Result<CatchUp> catch_up_needed(const store::AppState& app, std::string_view org_id, const MirrorWatch& watch);
// Notes a catch-up that has done what `needed` named.
void caught_up(const store::AppState& app, std::string_view org_id, const MirrorWatch& watch,
               const CatchUp& needed);

// The organisation's documents a catch-up looks at in one collection, in
// stored order: all of them, or those put under the ids it names.
std::vector<const json::value*> docs_to_judge(const store::SharedDocs& stored, std::string_view org_id,
                                              const CatchUp& needed);

}  // namespace vk::finance
