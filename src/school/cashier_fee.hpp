// What the cashier register asks of school administration before it stores
// a new transaction: is it a school fee, and what are the student's term
// figures once it is counted.
#pragma once

#include <string_view>

#include "json/json.hpp"
#include "store/paths.hpp"

namespace vk::school {

// Marks a school fee `isSchoolPayment` true and, for one with a text
// `studentId`, copies the five term figures of the student's snapshot. A
// refund or withdrawal counts negatively, so its figures show the balance
// after it. Without a snapshot (unknown student, unreadable collections) the
// transaction keeps no figures.
void annotate_cashier_school_fee(const store::AppState& app, std::string_view org, json::object& tx);

}  // namespace vk::school
