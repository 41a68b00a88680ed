#include "json/amounts.hpp"

#include <cmath>

namespace vk::json {

bool amount_fits(double x) { return std::isfinite(x) && std::fabs(x) <= kLargestAmount; }

bool amounts_fit(const value& v) {
  switch (v.kind()) {
    case boost::json::kind::double_: return amount_fits(v.get_double());
    case boost::json::kind::int64: return amount_fits(static_cast<double>(v.get_int64()));
    case boost::json::kind::uint64: return amount_fits(static_cast<double>(v.get_uint64()));
    case boost::json::kind::object: return amounts_fit(v.get_object());
    case boost::json::kind::array: return amounts_fit(v.get_array());
    default: return true;
  }
}

bool amounts_fit(const object& o) {
  for (const auto& kv : o)
    if (!amounts_fit(kv.value())) return false;
  return true;
}

bool amounts_fit(const array& a) {
  for (const auto& e : a)
    if (!amounts_fit(e)) return false;
  return true;
}

double to_cents(double x) { return std::round(x * 100.0) / 100.0; }

void round_amounts_to_cents(object& o, std::initializer_list<std::string_view> keys) {
  for (std::string_view key : keys) {
    value* v = o.if_contains(key);
    if (!v || !v->is_double()) continue;  // whole numbers are at cents already
    *v = to_cents(v->get_double());
  }
}

}  // namespace vk::json
