// The entries the modules add to the audit trail as they act: who did what
// to which record, stamped with the organisation and the time. An entry is
// its own document, never a rewrite of an earlier one; it goes into the same
// write as the change it records wherever that write is one intent.
#pragma once

#include <string>
#include <string_view>

#include "auth/guards.hpp"
#include "core/result.hpp"
#include "json/json.hpp"
#include "store/intent.hpp"
#include "store/paths.hpp"

namespace vk::audit {

inline constexpr std::string_view kAuditLogs = "audit_logs";

// Whom or what an entry is about: the member whose rights changed, the
// employee whose leave or pay it is, the expense decided. Every entry names
// one, so that the trail reads "Module permissions changed: Rudo Chari".
struct TrailSubject {
  std::string id;    // the person's or the record's id
  std::string name;  // as a reader knows them
};

struct TrailEvent {
  std::string_view action;    // "Payroll record updated"
  std::string_view resource;  // "payroll"
  std::string resource_id;
  json::value before = nullptr;  // the figures changed, as they stood
  json::value after = nullptr;   // and as they stand now
  TrailSubject subject;
};

// A person's name in a document of people (members, accounts, requests to
// join): first and last name, else `name` or `userName`, else the e-mail
// address; empty
// when it holds none of them.
std::string person_name(const json::value& doc);

// The entry, not stored: a new `_id`, the organisation, the signed-in
// account as its actor, the subject (`subjectId`, `subjectName`), the time;
// before and after only when given.
Result<json::object> trail_entry(const auth::SessionContext& actor, const TrailEvent& event);

// Puts the entry into the intent of the change it records.
Status put_trail_entry(store::Intent& intent, const auth::SessionContext& actor, const TrailEvent& event);

// Stores the entry on its own, after a change already written. A trail that
// cannot be written is told on standard error; the change stands.
void record_trail_entry(const store::AppState& app, const auth::SessionContext& actor, const TrailEvent& event);

}  // namespace vk::audit
