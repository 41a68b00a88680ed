// Which organisation an analytics request counts, and how its collections
// are read: the session's company, an orgId that names another refused, and
// a collection that cannot be read counted as empty.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "auth/session_state.hpp"
#include "finance/period_figures.hpp"
#include "json/json.hpp"
#include "store/org_docs.hpp"
#include "store/paths.hpp"

namespace vk::analytics {

inline constexpr const char* kOtherOrganization = "Cannot access another organization";

struct Scope {
  enum class Kind { Org, NoSession, OtherOrg };
  Kind kind = Kind::NoSession;
  std::string org;    // the organisation, for Kind::Org
  std::string error;  // the session guard's text, for Kind::NoSession
  bool finance = false;  // whether the account may see the company's money
  bool takings = false;  // whether it may see the register's takings (point of sale, or finance)
};

Scope resolve_scope(const store::AppState& app, const auth::SessionState& session,
                    const std::optional<std::string>& requested);

// The organisation's documents of one collection, where the store keeps
// them; none when it cannot be read.
store::OrgDocs org_docs(const store::AppState& app, std::string_view collection, std::string_view org);

// The revenue, expenses and net of the sources over all time, counted as
// the finance pages count them.
finance::PeriodBooks all_time_books(const finance::PeriodSources& sources);

}  // namespace vk::analytics
