// Finance mirrors of other modules' records: a completed sale becomes one
// payment, a payroll record one approved expense, each at most once (found by
// its source reference).
#pragma once

#include <string_view>

#include "core/result.hpp"
#include "json/json.hpp"
#include "store/paths.hpp"

namespace vk::finance {

// Mirrors a completed order into the organisation's payments once
// ("pos:{_id}"); nothing for other statuses, no id, or a total of 0 or less.
Status sync_pos_order_payment(const store::AppState& app, std::string_view org_id, const json::object& order);

// Mirrors a payroll record into the organisation's expenses once
// ("payroll:{_id}"); "Payroll record id missing" without an id.
Status sync_payroll_record_expense(const store::AppState& app, std::string_view org_id, const json::object& record);

}  // namespace vk::finance
