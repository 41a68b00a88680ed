#include "finance/school_fees.hpp"

namespace vk::finance {

void annotate_school_fee(const store::AppState&, std::string_view, json::object&) {}

}  // namespace vk::finance
