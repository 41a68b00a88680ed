/*
 * Reads single members of a parsed JSON object as typed values or returns an error text. Each
 * reader settles the absent case first and then checks the kind, so a value of the wrong kind is
 * refused, not converted.
 */
#include "auth/file_record.hpp"

#include <limits>

#include "json/record_reader.hpp"

namespace vk::auth::file_record {

Result<json::value> parse(std::string_view text) { return json::parse_strict_keys(text); }

// Unlike opt_text, a null here is present but of the wrong kind, so it is refused.
Result<std::string> text(const json::object& o, std::string_view key) {
  const json::value* v = o.if_contains(key);
  if (!v) return err("missing field `" + std::string(key) + "`");
  if (!v->is_string()) return err(json::invalid_type(*v, "a string"));
  return std::string(v->get_string());
}

Result<std::optional<std::string>> opt_text(const json::object& o, std::string_view key) {
  const json::value* v = o.if_contains(key);
  if (!v || v->is_null()) return std::optional<std::string>();
  if (!v->is_string()) return err(json::invalid_type(*v, "a string"));
  return std::optional<std::string>(std::string(v->get_string()));
}

Result<std::int64_t> int64(const json::object& o, std::string_view key) {
  const json::value* v = o.if_contains(key);
  if (!v) return err("missing field `" + std::string(key) + "`");
  if (v->is_int64()) return v->get_int64();
  // The parser may hold a whole number as unsigned. 9223372036854775807 still fits and is
  // returned; one more is refused, where a plain cast would turn it negative.
  if (v->is_uint64()) {
    std::uint64_t u = v->get_uint64();
    if (u <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return static_cast<std::int64_t>(u);
    return err(json::invalid_value(std::to_string(u), json::kSignedWord));
  }
  return err(json::invalid_type(*v, json::kSignedWord));
}

}  // namespace vk::auth::file_record
