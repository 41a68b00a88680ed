// Ledger postings made by other modules' events. Each posts one balanced
// journal entry per source reference; a reference the organisation already
// has, or automatic posting switched off, writes nothing.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/result.hpp"
#include "store/paths.hpp"

namespace vk::accounting {

// Debit 1000 Cash on hand, credit 4100 POS & cashier revenue;
// source "pos:completed:{orderId}", memo "POS sale".
Status post_pos_sale(const store::AppState& app, std::string_view org_id, std::string_view order_id, double total);

// Debit 5100 Payroll expense, credit 2100 Payroll payable;
// source "payroll:accrued:{recordId}". Failures are dropped.
void post_payroll_accrual(const store::AppState& app, std::string_view org_id, std::string_view record_id,
                          double amount, const std::optional<std::string>& employee_name);

}  // namespace vk::accounting
