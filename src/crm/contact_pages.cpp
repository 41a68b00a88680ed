/*
 * Builds one page of a contact, client or deal table together with totals over the whole contact
 * list. contacts_page loads the session's contacts once, and a first pass over them fills the
 * company groups, the stage counts and the sums. A second step builds the rows of the asked view,
 * and only then is the page cut out. Since the totals come from the first pass, the search text,
 * the stage filter and the page position do not change them. Nothing is written to the store.
 */
#include "crm/contact_pages.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/unicode.hpp"
#include "crm/contacts.hpp"
#include "store/docs.hpp"
#include "store/page_values.hpp"
#include "store/search.hpp"

namespace vk::crm {

namespace {

// The largest limit that can be asked for, since the figures must be taken over the whole list.
constexpr std::uint64_t kEvery = std::numeric_limits<std::uint64_t>::max();
// The stages reported in byStage. A deal with another stage still counts in the deal total and the
// sums but gets no entry there.
constexpr const char* kStages[] = {"lead", "qualified", "proposal", "negotiation", "won", "lost"};

// The result points into the document and is good only while that document stays unchanged. A
// missing key and a value that is not a text both read as empty.
std::string_view text_of(const json::value& doc, std::string_view key) {
  const auto* s = json::find_string(doc, key);
  return s ? std::string_view(*s) : std::string_view();
}

// A deal's value as the page reads it: a number, or a text that is wholly
// a number; anything else 0.
double amount_of(const json::value& doc, std::string_view key) {
  const json::value* v = json::find(doc, key);
  if (!v) return 0;
  // One infinite or NaN value would spoil every sum it is added to, so it counts as 0.
  if (v->is_double()) return std::isfinite(v->get_double()) ? v->get_double() : 0;
  if (v->is_int64()) return static_cast<double>(v->get_int64());
  if (v->is_uint64()) return static_cast<double>(v->get_uint64());
  if (!v->is_string()) return 0;
  const std::string t = unicode::trim(std::string_view(v->get_string()));
  double d = 0;
  auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), d);
  // The parse must use up the whole text: " 1200.5 " is trimmed and gives 1200.5, while "1,200"
  // stops at the comma and gives 0. from_chars also accepts "inf" and "nan", hence the last test.
  return !t.empty() && ec == std::errc() && end == t.data() + t.size() && std::isfinite(d) ? d : 0;
}

// The pointers lead into the given document, so it must outlive them unchanged. Entries that are
// not objects are skipped.
std::vector<const json::value*> objects_in(const json::value& doc, std::string_view key) {
  std::vector<const json::value*> out;
  if (const json::value* v = json::find(doc, key); v && v->is_array())
    for (const auto& e : v->get_array())
      if (e.is_object()) out.push_back(&e);
  return out;
}

bool contact_kept(const json::value& c, const store::Search& search) {
  std::vector<std::string_view> texts{text_of(c, "name"), text_of(c, "company")};
  if (const json::value* emails = json::find(c, "emails"); emails && emails->is_array())
    for (const auto& e : emails->get_array())
      if (e.is_string()) texts.emplace_back(e.get_string());
  return search.finds(texts);
}

// The contact's id text: its non-empty `contactId`, else its `_id`.
std::string contact_id(const json::value& c) {
  for (const char* key : {"contactId", "_id"})
    if (const json::value* v = json::find(c, key)) {
      // A contactId that is empty or has no id text does not end the search; the loop goes on to
      // _id.
      std::string id = v->is_string() ? std::string(v->get_string()) : store::record_id_text(*v).value_or("");
      if (!id.empty()) return id;
    }
  return {};
}

// The sums of one company. The pipeline figure takes in won and lost deals too, unlike the open
// pipeline of the figures: deals of 100 (lead), 200 (won) and 50 (lost) give a group pipeline of
// 350 but add only 100 to the open one.
struct Group {
  std::string company;
  std::uint64_t contacts = 0, deals = 0;
  double pipeline = 0, won = 0;
};

json::object page_of_rows(json::array rows, store::PageAt at) {
  const store::PageSpan span = store::page_span(rows.size(), at);
  json::array shown;
  // Moving a row out leaves its slot in the array, so rows.size() below is still the full total.
  for (std::uint64_t i = span.from; i < span.to; ++i) shown.push_back(std::move(rows[i]));
  return store::page_reply(rows.size(), span, std::move(shown));
}

}  // namespace

Result<json::object> contacts_page(const store::AppState& app, const auth::SessionState& session,
                                   const ContactQuery& query) {
  auto contacts = get_contacts_for_current_org(app, session, kEvery);
  if (!contacts) return std::move(contacts).take_error();

  std::vector<Group> groups;
  std::unordered_map<std::string, std::size_t> group_at;
  std::unordered_map<std::string, std::uint64_t> stage_counts;
  std::uint64_t deals = 0, won = 0;
  double open_pipeline = 0, won_value = 0;
  for (const auto& c : *contacts) {
    std::string company = unicode::trim(text_of(c, "company"));
    // Contacts with a missing or blank company share this one group. Names are compared after
    // trimming but by exact letters, so "Acme" and "ACME" are two groups.
    if (company.empty()) company = "Independent";
    // Maps a company to its index, not to a pointer, because push_back may move the groups. The
    // third distinct company gets index 2.
    auto [at, fresh] = group_at.try_emplace(company, groups.size());
    if (fresh) groups.push_back(Group{company});
    Group& g = groups[at->second];
    g.contacts += 1;
    for (const json::value* d : objects_in(c, "deals")) {
      const double value = amount_of(*d, "value");
      const std::string_view stage = text_of(*d, "stage");
      deals += 1;
      g.deals += 1;
      g.pipeline += value;
      if (stage == "won") {
        won += 1;
        won_value += value;
        g.won += value;
      } else if (stage != "lost") {
        // A deal with a missing or unknown stage counts as open, since only won and lost are left
        // out.
        open_pipeline += value;
      }
      stage_counts[std::string(stage)] += 1;
    }
  }
  // Groups with equal pipelines keep the order in which the contacts first named them. The indexes
  // in group_at no longer fit after this, so the sort has to follow the pass above.
  std::stable_sort(groups.begin(), groups.end(), [](const Group& a, const Group& b) { return a.pipeline > b.pipeline; });

  json::array rows;
  const store::Search search(query.search);
  if (query.view == "clients") {
    for (const Group& g : groups)
      rows.push_back(json::object{{"company", g.company}, {"contacts", g.contacts}, {"deals", g.deals},
                                  {"pipeline", g.pipeline}, {"won", g.won}});
  } else if (query.view == "pipeline") {
    for (const auto& c : *contacts)
      for (const json::value* d : objects_in(c, "deals")) {
        // Only the word "all" turns the filter off; any other text must equal the deal's stage
        // exactly.
        if (query.stage != "all" && text_of(*d, "stage") != query.stage) continue;
        if (!search.finds({text_of(*d, "name"), text_of(c, "name"), text_of(c, "company")})) continue;
        // A copy, so the keys added below do not alter the loaded contact.
        json::object row = d->get_object();
        // The right side is evaluated first, so page_text gets the deal's own value, or null when
        // the key is absent, before operator[] adds it.
        row["dealId"] = store::page_text(row.if_contains("dealId"));
        row["contactId"] = contact_id(c);
        if (const json::value* name = json::find(c, "name")) row["contactName"] = *name;
        if (const json::value* company = json::find(c, "company")) row["company"] = *company;
        rows.push_back(std::move(row));
      }
  } else {
    for (const auto& c : *contacts)
      if (contact_kept(c, search)) rows.push_back(c);
  }

  json::object out = page_of_rows(std::move(rows), query.at);
  json::object figures;
  figures["contacts"] = static_cast<std::uint64_t>(contacts->size());
  figures["clients"] = static_cast<std::uint64_t>(groups.size());
  figures["deals"] = deals;
  figures["openPipeline"] = open_pipeline;
  figures["wonValue"] = won_value;
  // Rounds half up to a whole percent: 3 won of 8 deals is 37.5 and becomes 38. Open deals count
  // in the divisor, and with no deals the division is skipped.
  figures["winRate"] = deals == 0 ? std::uint64_t{0}
                                  : static_cast<std::uint64_t>(std::floor(
                                        static_cast<double>(won) / static_cast<double>(deals) * 100.0 + 0.5));
  out["figures"] = std::move(figures);
  json::object by_stage;
  // A stage without deals is left out instead of being shown as 0.
  for (const char* s : kStages)
    if (auto at = stage_counts.find(s); at != stage_counts.end()) by_stage[s] = at->second;
  out["byStage"] = std::move(by_stage);
  json::array top;
  for (std::size_t i = 0; i < groups.size() && i < 8; ++i)
    top.push_back(json::object{{"company", groups[i].company}, {"pipeline", groups[i].pipeline}});
  out["topClients"] = std::move(top);
  // Names the view really served: an unknown view falls to the contacts rows above and is reported
  // as such.
  out["view"] = query.view == "clients" || query.view == "pipeline" ? query.view : std::string("contacts");
  return out;
}

}  // namespace vk::crm
