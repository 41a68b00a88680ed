/*
 * Hands the transaction straight to the school module, which may change it in place.
 */
#include "finance/school_fees.hpp"

#include "school/cashier_fee.hpp"

namespace vk::finance {

void annotate_school_fee(const store::AppState& app, std::string_view org_id, json::object& transaction) {
  school::annotate_cashier_school_fee(app, org_id, transaction);
}

}  // namespace vk::finance
