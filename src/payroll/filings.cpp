/*
 * Groups an organisation's payroll records by pay period in a single pass, then sorts the groups
 * by their latest change. The page function reads the records once and takes both the rows and the
 * filings from that list, so the two agree.
 */
#include "payroll/filings.hpp"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "payroll/records.hpp"
#include "store/page_values.hpp"

namespace vk::payroll {

namespace {

struct Filing {
  std::string period;
  std::uint64_t count = 0;
  double net = 0;
  double tax = 0;
  // Stays empty until a record with a readable time is met.
  std::optional<std::int64_t> last;
};

json::object filing_json(const Filing& f) {
  json::object o;
  o["id"] = f.period;
  o["period"] = f.period;
  o["recordCount"] = f.count;
  o["totalNet"] = f.net;
  o["totalTax"] = f.tax;
  o["lastUpdated"] = f.last ? json::value(*f.last) : json::value(nullptr);
  return o;
}

}  // namespace

json::array payroll_filings(const store::OrgDocs& records) {
  std::vector<Filing> filings;
  std::unordered_map<std::string, std::size_t> at;
  for (const json::value& r : records) {
    std::string period = store::page_text(json::find(r, "payPeriod"));
    if (period.empty()) period = "Unknown";
    // Maps a period to its place in `filings`. Periods A, B, A give places 0, 1, 0, so the third
    // record adds to the first filing.
    auto [it, fresh] = at.try_emplace(period, filings.size());
    if (fresh) filings.push_back(Filing{period});
    // Taken after the push_back, which may move the vector's elements.
    Filing& f = filings[it->second];
    f.count += 1;
    f.net += store::page_number(store::first_set(r, "net", "gross"));
    const json::value* deductions = json::find(r, "deductions");
    if (deductions && (deductions->is_object() || deductions->is_array()))
      f.tax += store::page_number(json::find(*deductions, "tax"));
    const auto t = store::page_moment(store::first_set(r, "updatedAt", "createdAt"));
    if (t && (!f.last || *t > *f.last)) f.last = t;
  }
  // Two filings without a time compare as equal, so the stable sort leaves them in order of first
  // appearance.
  std::stable_sort(filings.begin(), filings.end(), [](const Filing& a, const Filing& b) {
    return a.last.has_value() && (!b.last || *a.last > *b.last);
  });
  json::array out;
  out.reserve(filings.size());
  for (const Filing& f : filings) out.push_back(filing_json(f));
  return out;
}

Result<json::object> payroll_filings_page(const store::AppState& app, const auth::SessionState& session,
                                          std::string_view org_id, store::PageAt at) {
  auto records = list_payroll_records(app, session, org_id);
  if (!records) return std::move(records).take_error();
  json::object out = store::page_of(*records, at);
  out["filings"] = payroll_filings(*records);
  return out;
}

}  // namespace vk::payroll
