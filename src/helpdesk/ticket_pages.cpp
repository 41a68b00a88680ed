/*
 * Turns an organisation's tickets into status counts and one page of a tab. tickets_page fetches
 * the list, which also checks the session and the organisation, and tickets_view does the
 * counting, filtering and paging without touching the store.
 */
#include "helpdesk/ticket_pages.hpp"

#include <utility>

#include "helpdesk/tickets.hpp"
#include "store/page_values.hpp"

namespace vk::helpdesk {

namespace {

// Used for both the count and the tab, so the two agree on closed tickets.
bool resolved(const json::value& t) { return store::member_is(t, "status", "resolved") || store::member_is(t, "status", "closed"); }

bool of_tab(const json::value& t, const std::string& tab) {
  if (tab == "open" || tab == "in_progress") return store::member_is(t, "status", tab);
  if (tab == "resolved") return resolved(t);
  // "all" and unknown tabs keep every ticket.
  return true;
}

}  // namespace

json::object tickets_view(store::OrgDocs tickets, const std::string& tab, store::PageAt at) {
  std::uint64_t open = 0, in_progress = 0, done = 0;
  // Counts before the tab filter drops anything. A ticket with some other status adds to the total
  // alone, so the three counts may sum to less.
  for (const auto& t : tickets) {
    if (store::member_is(t, "status", "open")) ++open;
    if (store::member_is(t, "status", "in_progress")) ++in_progress;
    if (resolved(t)) ++done;
  }
  json::object counts;
  counts["total"] = static_cast<std::uint64_t>(tickets.size());
  counts["open"] = open;
  counts["inProgress"] = in_progress;
  counts["resolved"] = done;
  tickets.keep_if([&](const json::value& t) { return of_tab(t, tab); });
  // Pages only what the filter left, while counts.total still covers the whole organisation.
  json::object out = store::page_of(tickets, at);
  out["counts"] = std::move(counts);
  return out;
}

Result<json::object> tickets_page(const store::AppState& app, const auth::SessionState& session, std::string_view org_id,
                                  const std::string& tab, store::PageAt at) {
  auto tickets = get_tickets_by_org(app, session, org_id);
  if (!tickets) return std::move(tickets).take_error();
  return tickets_view(std::move(*tickets), tab, at);
}

}  // namespace vk::helpdesk
