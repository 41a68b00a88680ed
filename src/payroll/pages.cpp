/*
 * Builds the payroll and leave pages from the company's full lists. Each page function loads the
 * whole list, works out its figures or counts, narrows the list by period or status and by search
 * text, and only then cuts one page from it. That order matters because keep_if drops rows from
 * the same list the figures are read from. The small helpers at the top decide how a missing, null
 * or non-number value counts, so the sums do not fail on an incomplete record.
 */
#include "payroll/pages.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "payroll/leave.hpp"
#include "payroll/members.hpp"
#include "payroll/records.hpp"
#include "store/docs.hpp"
#include "store/page_values.hpp"
#include "store/search.hpp"

namespace vk::payroll {

namespace {

// Passed as the limit of the recent lists so that they are not cut before the figures are taken.
constexpr std::uint64_t kEvery = std::numeric_limits<std::uint64_t>::max();
// The order is shared with `sums` in record_figures, which has four places; a fifth key needs both
// loops and the array enlarged.
constexpr const char* kDeductionKeys[] = {"tax", "insurance", "retirement", "other"};

// A JSON number as it stands; anything else (a text among them) 0.
double number_of(const json::value* v) {
  // Infinite and NaN values also become 0, since a single one would spoil a whole sum.
  if (!v) return 0;
  double d = 0;
  if (v->is_double()) d = v->get_double();
  else if (v->is_int64()) d = static_cast<double>(v->get_int64());
  else if (v->is_uint64()) d = static_cast<double>(v->get_uint64());
  return std::isfinite(d) ? d : 0;
}

std::string_view text_of(const json::value& doc, std::string_view key) {
  const auto* s = json::find_string(doc, key);
  // The view points into the document, so it must not outlive it.
  return s ? std::string_view(*s) : std::string_view();
}

// An id as the pages compare it: a text, a number's text or an "$oid".
std::string id_text(const json::value* v) {
  if (!v) return {};
  if (v->is_number()) return store::script_number_text(number_of(v));
  return store::record_id_text(*v).value_or("");
}

// Makes a null count as absent, so that the fallbacks below move on to the next key. A 0 is set
// and stops them.
const json::value* set(const json::value* v) { return v && !v->is_null() ? v : nullptr; }

const json::value* deduction(const json::value& doc, std::string_view key) {
  const json::value* d = json::find(doc, "deductions");
  return d && d->is_object() ? set(json::find(*d, key)) : nullptr;
}

// The first of the record's own keys, then of its deductions, that is set.
const json::value* first_of(const json::value& doc, std::string_view own, std::string_view in_deductions) {
  if (const json::value* v = set(json::find(doc, own))) return v;
  return deduction(doc, in_deductions);
}

double paye_with_levy(const json::value& r) {
  const json::value* paye = first_of(r, "zwPaye", "paye");
  // The levy is added only to a PAYE amount: 100 with a levy of 3 gives 103, while a record with
  // only a `tax` deduction gives that figure alone.
  if (!paye) return number_of(deduction(r, "tax"));
  return number_of(paye) + number_of(first_of(r, "zwAidsLevy", "aidsLevy"));
}

double employer_cost(const json::value& r) {
  // A stored cost is taken as it is, even 0. Without one, a gross of 1000 and an employer share of
  // 45 give 1045.
  if (const json::value* cost = set(json::find(r, "employerCost"))) return number_of(cost);
  return number_of(json::find(r, "gross")) + number_of(json::find(r, "zwNssaEmployer"));
}

class Names {
 public:
  explicit Names(const std::vector<HrMember>& members) {
    // The first member with an id keeps it; a later duplicate does not replace the name.
    for (const auto& m : members) names_.try_emplace(m.id, m.name);
  }
  // The pointer leads into this object's own map, so it is good only while the Names object lives.
  const std::string* of(const std::string& id) const {
    if (id.empty()) return nullptr;
    auto at = names_.find(id);
    return at == names_.end() ? nullptr : &at->second;
  }

 private:
  std::unordered_map<std::string, std::string> names_;
};

struct PeriodSums {
  std::uint64_t records = 0;
  double gross = 0, net = 0;
};

json::object record_figures(const store::OrgDocs& records, json::object& deductions, json::array& periods,
                            json::array& names) {
  double gross = 0, net = 0, hr_net = 0, cost = 0, paye = 0, nssa = 0;
  double sums[4] = {0, 0, 0, 0};
  std::set<std::string> employees;
  // Descending text order puts "2024-10" before "2024-09". "Unknown" sorts ahead of periods that
  // start with a digit.
  std::map<std::string, PeriodSums, std::greater<>> by_period;
  for (const auto& r : records) {
    const double g = number_of(json::find(r, "gross"));
    const double n = number_of(json::find(r, "net"));
    gross += g;
    net += n;
    const json::value* shown_net = set(json::find(r, "net"));
    // Can differ from `net`: a record with a null net and a netPay of 800 adds 0 there and 800
    // here.
    hr_net += number_of(shown_net ? shown_net : set(json::find(r, "netPay")));
    cost += employer_cost(r);
    paye += paye_with_levy(r);
    nssa += number_of(first_of(r, "zwNssaEmployee", "insurance"));
    for (std::size_t i = 0; i < 4; ++i) sums[i] += number_of(deduction(r, kDeductionKeys[i]));
    // Records without a readable employeeId share the empty text and together add one to the
    // count.
    employees.insert(id_text(json::find(r, "employeeId")));
    const std::string_view period = text_of(r, "payPeriod");
    PeriodSums& p = by_period[period.empty() ? std::string("Unknown") : std::string(period)];
    p.records += 1;
    p.gross += g;
    p.net += n;
  }
  for (std::size_t i = 0; i < 4; ++i) deductions[kDeductionKeys[i]] = sums[i];
  // Built apart from by_period so that the "Unknown" group does not appear among the period names.
  std::set<std::string, std::greater<>> named;
  for (const auto& r : records)
    if (std::string_view p = text_of(r, "payPeriod"); !p.empty()) named.emplace(p);
  for (const auto& n : named) names.emplace_back(n);
  for (const auto& [period, p] : by_period)
    periods.push_back(json::object{{"period", period}, {"records", p.records}, {"gross", p.gross}, {"net", p.net}});
  return json::object{{"records", static_cast<std::uint64_t>(records.size())},
                      {"employees", static_cast<std::uint64_t>(employees.size())},
                      {"gross", gross},
                      {"net", net},
                      {"deductions", gross - net},
                      {"hrNet", hr_net},
                      {"employerCost", cost},
                      {"paye", paye},
                      {"nssa", nssa}};
}

}  // namespace

Result<json::object> payroll_records_page(const store::AppState& app, const auth::SessionState& session,
                                          const RecordQuery& query) {
  auto records = list_payroll_records_recent(app, session, kEvery);
  if (!records) return std::move(records).take_error();
  json::object deductions;
  json::array periods, names;
  // Must come before keep_if, or the figures would shrink with the search.
  json::object figures = record_figures(*records, deductions, periods, names);
  const store::Search search(query.search);
  // With no period and no search the members are not read, so a failure to read them cannot stop
  // the plain page.
  if (query.period != "all" || !search.empty()) {
    auto members = list_hr_members(app, session);
    if (!members) return std::move(members).take_error();
    const Names known(*members);
    records->keep_if([&](const json::value& r) {
      if (query.period != "all" && text_of(r, "payPeriod") != query.period) return false;
      const std::string* name = known.of(id_text(json::find(r, "employeeId")));
      // A record whose employee is not a known member can be found by searching for the dash.
      return search.finds({name ? std::string_view(*name) : std::string_view("—"), text_of(r, "payPeriod")});
    });
  }
  // The total and rows come from the narrowed list; the keys added below still describe the whole
  // company.
  json::object out = store::page_of(*records, query.at);
  out["figures"] = std::move(figures);
  out["deductions"] = std::move(deductions);
  out["periods"] = std::move(periods);
  out["periodNames"] = std::move(names);
  return out;
}

Result<json::object> leave_requests_page(const store::AppState& app, const auth::SessionState& session,
                                         const LeaveQuery& query) {
  auto requests = list_leave_requests_recent(app, session, kEvery);
  if (!requests) return std::move(requests).take_error();
  std::uint64_t pending = 0, approved = 0, rejected = 0;
  for (const auto& l : *requests) {
    const std::string_view status = text_of(l, "status");
    // Each comparison adds 1 or 0. A request with some other status is counted in `all` only, so
    // the three need not add up to it.
    pending += status == "Pending";
    approved += status == "Approved";
    rejected += status == "Rejected";
  }
  const json::object counts{{"all", static_cast<std::uint64_t>(requests->size())},
                            {"Pending", pending},
                            {"Approved", approved},
                            {"Rejected", rejected}};
  const store::Search search(query.search);
  if (query.status != "all" || !search.empty()) {
    auto members = list_hr_members(app, session);
    if (!members) return std::move(members).take_error();
    const Names known(*members);
    requests->keep_if([&](const json::value& l) {
      if (query.status != "all" && text_of(l, "status") != query.status) return false;
      const std::string id = id_text(json::find(l, "employeeId"));
      const std::string* name = known.of(id);
      // Unlike the payroll search, an unknown employee is matched by the id, and the dash stands
      // in only when there is no id.
      const std::string_view shown = name ? std::string_view(*name) : id.empty() ? std::string_view("—") : std::string_view(id);
      return search.finds({shown, text_of(l, "leaveType"), text_of(l, "reason")});
    });
  }
  json::object out = store::page_of(*requests, query.at);
  out["counts"] = counts;
  return out;
}

}  // namespace vk::payroll
