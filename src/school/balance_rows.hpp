// The directory rows of students: each student with the level its class
// gives it and its fee balance for the current term, built from one read of
// the organisation's classes and school payments.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

#include "core/result.hpp"
#include "json/json.hpp"
#include "school/terms.hpp"
#include "store/paths.hpp"

namespace vk::school {

// The organisation's cashier transactions that are school payments.
Result<json::array> school_payments(const store::AppState& app, std::string_view org);

class BalanceRows {
 public:
  BalanceRows() = default;
  BalanceRows(const BalanceRows&) = delete;
  BalanceRows& operator=(const BalanceRows&) = delete;

  // Reads the classes and payments; unreadable collections are failures.
  Result<bool> load(const store::AppState& app, std::string_view org);
  // The student's level: its own, else its class's, normalised.
  std::string level_of(const json::value& student) const;
  // The row of a student: a copy with educationLevel and feeBalance set.
  json::value row(const json::value& student) const;

 private:
  json::array classes_;
  std::unordered_map<std::string, const json::value*> by_id_;
  // Each student's own payments, found in one pass over the register.
  std::unordered_map<std::string, json::array> by_student_;
  SchoolTerm term_ = current_school_term();
};

}  // namespace vk::school
