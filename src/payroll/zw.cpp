/*
 * Works out Zimbabwean pay figures and writes them into a payroll record. compute_zw_payroll lets
 * a record through only when is_zimbabwean accepts it and json_number finds a gross; figures then
 * takes PAYE from the band table and derives the levy, tax and net from it. No state is kept: a
 * record comes in by value and goes back either filled or as it was.
 */
#include "payroll/zw.hpp"

#include <algorithm>
#include <cmath>

namespace vk::payroll::zw {

std::optional<double> json_number(const json::value* v) {
  if (!v) return std::nullopt;
  if (v->is_double()) return v->get_double();
  if (v->is_int64()) return static_cast<double>(v->get_int64());
  if (v->is_uint64()) return static_cast<double>(v->get_uint64());
  return std::nullopt;
}

double round_cents(double x) { return std::round(x * 100.0) / 100.0; }

// The first band whose inclusive bound holds the gross decides, so the table must stay in
// ascending order: 300 stops at the second band and gives 300 x 0.20 - 20 = 40.
double paye(double gross) {
  for (const PayeBand& band : kPayeTable.bands) {
    if (band.up_to && gross > *band.up_to) continue;
    if (band.rate == 0.0) return 0.0;
    return round_cents(gross * band.rate - band.less);
  }
  return 0.0;
}

// A gross of 1000 gives PAYE 215, NSSA 31.50 on the capped 700, levy 6.45, employer cost 1031.50,
// deductions 252.95 and net 747.05.
std::optional<Figures> figures(double gross) {
  // The negated test also refuses NaN, for which every ordering comparison is false.
  if (!(gross > 0.0) || !std::isfinite(gross)) return std::nullopt;
  Figures f{};
  f.paye = paye(gross);
  f.nssa = round_cents(std::min(gross, kNssaCeiling) * kNssaRate);
  f.aids_levy = round_cents(kAidsLevyRate * f.paye);
  f.employer_cost = round_cents(gross + f.nssa);
  f.tax = f.paye + f.aids_levy;
  f.total_deductions = round_cents(f.nssa + f.tax);
  f.net = round_cents(std::max(gross - f.total_deductions, 0.0));
  return f;
}

bool is_zimbabwean(const json::object& record) {
  const json::value* country = json::find(record, "payrollCountry");
  if (!country) country = json::find(record, "country");
  return !country || !country->is_string() || country->get_string() == "ZW";
}

json::object compute_zw_payroll(json::object record) {
  if (!is_zimbabwean(record)) return record;
  auto gross = json_number(json::find(record, "gross"));
  if (!gross) return record;
  auto f = figures(*gross);
  if (!f) return record;
  record["payrollCountry"] = "ZW";
  record["currency"] = "USD";
  record["zwPaye"] = f->paye;
  record["zwAidsLevy"] = f->aids_levy;
  record["zwNssaEmployee"] = f->nssa;
  record["zwNssaEmployer"] = f->nssa;
  record["employerCost"] = f->employer_cost;
  record["net"] = f->net;
  record["netPay"] = f->net;
  // The keys overlap: insurance repeats nssaEmployee, and tax already holds paye plus aidsLevy, so
  // their sum is not the total taken off the gross.
  record["deductions"] = json::object{{"aidsLevy", f->aids_levy}, {"insurance", f->nssa}, {"nssaEmployee", f->nssa},
                                      {"nssaEmployer", f->nssa},   {"other", 0.0},        {"paye", f->paye},
                                      {"retirement", 0.0},         {"tax", f->tax}};
  return record;
}

double payroll_employer_cost(const json::object& record) {
  if (auto cost = json_number(json::find(record, "employerCost"))) return *cost;
  return json_number(json::find(record, "gross")).value_or(0.0) +
         json_number(json::find(record, "zwNssaEmployer")).value_or(0.0);
}

}  // namespace vk::payroll::zw
