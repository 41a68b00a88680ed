/*
 * Reads typed values out of JSON and answers a wrong type with an empty result, null or false
 * instead of an error. The value readers accept a null pointer, which is what if_contains gives
 * for an absent member, so the object overloads pass it straight on. The overloads over a value
 * check that it is an object and then hand over to those.
 */
#include "fiscal/read.hpp"

#include <limits>

namespace vk::fiscal {

// A non-negative integer may be held as unsigned. 9223372036854775807 held that way is accepted;
// 9223372036854775808 gives none instead of wrapping to a negative number.
std::optional<std::int64_t> whole_number(const json::value* v) {
  if (!v) return std::nullopt;
  if (v->is_int64()) return v->get_int64();
  if (v->is_uint64() && v->get_uint64() <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
    return static_cast<std::int64_t>(v->get_uint64());
  return std::nullopt;
}

// Integers beyond 2^53 can lose their last digits here: 9007199254740993 becomes 9007199254740992.
std::optional<double> any_number(const json::value* v) {
  if (!v) return std::nullopt;
  if (v->is_double()) return v->get_double();
  if (v->is_int64()) return static_cast<double>(v->get_int64());
  if (v->is_uint64()) return static_cast<double>(v->get_uint64());
  return std::nullopt;
}

std::optional<std::string> text_value(const json::value* v) {
  if (!v || !v->is_string()) return std::nullopt;
  return std::string(v->get_string());
}

namespace {
const json::object* as_object(const json::value& v) { return v.is_object() ? &v.get_object() : nullptr; }
}  // namespace

std::optional<std::int64_t> member_whole(const json::object& doc, std::string_view key) {
  return whole_number(doc.if_contains(key));
}
std::optional<double> member_number(const json::object& doc, std::string_view key) {
  return any_number(doc.if_contains(key));
}
std::optional<std::string> member_text(const json::object& doc, std::string_view key) {
  return text_value(doc.if_contains(key));
}
// The pointer leads into doc, so it must not outlive the document or a change to that member.
const json::array* member_array(const json::object& doc, std::string_view key) {
  const json::value* v = doc.if_contains(key);
  return v && v->is_array() ? &v->get_array() : nullptr;
}
// Absent, the text "true" and the number 1 all read as false.
bool member_true(const json::object& doc, std::string_view key) {
  const json::value* v = doc.if_contains(key);
  return v && v->is_bool() && v->get_bool();
}
bool member_has_text(const json::object& doc, std::string_view key) {
  const json::value* v = doc.if_contains(key);
  return v && v->is_string() && !v->get_string().empty();
}

std::optional<std::int64_t> member_whole(const json::value& doc, std::string_view key) {
  const auto* o = as_object(doc);
  return o ? member_whole(*o, key) : std::nullopt;
}
std::optional<double> member_number(const json::value& doc, std::string_view key) {
  const auto* o = as_object(doc);
  return o ? member_number(*o, key) : std::nullopt;
}
std::optional<std::string> member_text(const json::value& doc, std::string_view key) {
  const auto* o = as_object(doc);
  return o ? member_text(*o, key) : std::nullopt;
}
const json::array* member_array(const json::value& doc, std::string_view key) {
  const auto* o = as_object(doc);
  return o ? member_array(*o, key) : nullptr;
}
bool member_true(const json::value& doc, std::string_view key) {
  const auto* o = as_object(doc);
  return o && member_true(*o, key);
}
bool member_has_text(const json::value& doc, std::string_view key) {
  const auto* o = as_object(doc);
  return o && member_has_text(*o, key);
}

}  // namespace vk::fiscal
