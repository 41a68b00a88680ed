// Zimbabwe statutory payroll figures in US dollars: PAYE by the tax
// authority's monthly table, the AIDS levy on PAYE, NSSA for employee and
// employer on a capped gross, the employer's cost and the net pay. The
// front end keeps the same table (components/payroll/zimbabwePayroll.ts);
// both are checked against tests/fixtures/zw_payroll_cases.json.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "json/json.hpp"

namespace vk::payroll::zw {

struct PayeBand {
  std::optional<double> up_to;  // inclusive upper bound of the monthly gross; none for the top band
  double rate;
  double less;  // subtracted from gross x rate
};

struct PayeTable {
  std::string_view period;
  std::array<PayeBand, 6> bands;
};

// The monthly USD table in force from January 2023 to December 2025.
inline constexpr PayeTable kPayeTable{"2023-01 to 2025-12",
                                      {{{100.0, 0.0, 0.0},
                                        {300.0, 0.20, 20.0},
                                        {1000.0, 0.25, 35.0},
                                        {2000.0, 0.30, 85.0},
                                        {3000.0, 0.35, 185.0},
                                        {std::nullopt, 0.40, 335.0}}}};

inline constexpr double kNssaRate = 0.045;
inline constexpr double kNssaCeiling = 700.0;
inline constexpr double kAidsLevyRate = 0.03;

// A JSON number (integer or float) as a double; none for any other value.
std::optional<double> json_number(const json::value* v);

// x rounded to cents, halves away from zero.
double round_cents(double x);
// PAYE of a positive monthly gross, rounded to cents.
double paye(double gross);

struct Figures {
  double paye, aids_levy, nssa, employer_cost, tax, total_deductions, net;
};
// None unless the gross is a positive number.
std::optional<Figures> figures(double gross);

// Whether the record is paid in Zimbabwe: its payrollCountry when present,
// else its country; a missing or non-text value counts as "ZW".
bool is_zimbabwean(const json::object& record);

// The record with payrollCountry "ZW", currency "USD", the zw* figures,
// employerCost, net, netPay and an eight-key deductions object; unchanged
// when it is not Zimbabwean or its gross is not a positive JSON number.
json::object compute_zw_payroll(json::object record);

// employerCost when it is a number, else gross + zwNssaEmployer (each 0 when
// absent or not a number).
double payroll_employer_cost(const json::object& record);

}  // namespace vk::payroll::zw
