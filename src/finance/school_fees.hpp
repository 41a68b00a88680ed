// Where school administration joins the cashier register: before a new
// cashier transaction is stored, a school fee is marked `isSchoolPayment`
// and given the student's term figures from the school's fee snapshot.
#pragma once

#include <string_view>

#include "json/json.hpp"
#include "store/paths.hpp"

namespace vk::finance {

void annotate_school_fee(const store::AppState& app, std::string_view org_id, json::object& transaction);

}  // namespace vk::finance
