/*
 * Binds a command's arguments out of its JSON body and keeps its single answer. Each binder looks
 * its key up through required or optional, converts the value with a json reader and throws
 * BindError when a step fails, so a handler goes on only with values that bound. The reply
 * functions and reject all end in answer_with, which fills answer_; take_answer then moves it out.
 */
#include "bridge/call.hpp"

#include <exception>
#include <new>

namespace vk::bridge {

namespace {

template <class T>
T take(Result<T> r, const Call& c, std::string_view key) {
  if (!r) throw BindError{c.invalid(key, r.error())};
  return std::move(r).value();
}

}  // namespace

std::string Call::invalid(std::string_view key, std::string_view detail) const {
  std::string out = "invalid args `";
  out += key;
  out += "` for command `";
  out += invoke_.command;
  out += "`: ";
  out += detail;
  return out;
}

std::string Call::unmanaged(std::string_view key, std::string_view /*type*/) const {
  std::string out = "state not managed for field `";
  out += key;
  out += "` on command `";
  out += invoke_.command;
  out += "`. You must call `.manage()` before using this command";
  return out;
}

// Only absence is refused here: for {"id": null} the null itself is returned, and the caller's
// reader decides about it.
const json::value& Call::required(std::string_view key) {
  const json::value* v = optional(key);
  if (!v) throw BindError{invalid(key, "command " + invoke_.command + " missing required key " + std::string(key))};
  return *v;
}

// A bytes payload has no keys to look up, so even the optional binders throw for it; an absent key
// gives a null pointer.
const json::value* Call::optional(std::string_view key) {
  if (!invoke_.body)
    throw BindError{invalid(key, "command " + invoke_.command + " expected a value for key " + std::string(key) +
                                     " but the IPC call used a bytes payload")};
  return json::find(*invoke_.body, key);
}

std::string Call::text(std::string_view key) { return take(json::read_string(required(key)), *this, key); }

// Absent and null both give none, but a present value of another kind still throws.
std::optional<std::string> Call::opt_text(std::string_view key) {
  const json::value* v = optional(key);
  if (!v || v->is_null()) return std::nullopt;
  return take(json::read_string(*v), *this, key);
}

json::value Call::value(std::string_view key) { return required(key); }

json::array Call::list(std::string_view key) {
  const json::value& v = required(key);
  if (!v.is_array()) throw BindError{invalid(key, json::invalid_type(v, json::kSequenceWord))};
  return v.get_array();
}

std::vector<std::string> Call::text_list(std::string_view key) {
  return take(json::read_string_list(required(key)), *this, key);
}

std::optional<std::uint64_t> Call::opt_uint(std::string_view key) {
  const json::value* v = optional(key);
  if (!v || v->is_null()) return std::nullopt;
  return take(json::read_unsigned(*v), *this, key);
}

std::int64_t Call::integer(std::string_view key) { return take(json::read_signed(required(key)), *this, key); }

double Call::number(std::string_view key) { return take(json::read_number(required(key)), *this, key); }

std::optional<double> Call::opt_number(std::string_view key) {
  const json::value* v = optional(key);
  if (!v || v->is_null()) return std::nullopt;
  return take(json::read_number(*v), *this, key);
}

std::optional<bool> Call::opt_bool(std::string_view key) {
  const json::value* v = optional(key);
  if (!v || v->is_null()) return std::nullopt;
  return take(json::read_bool(*v), *this, key);
}

// Every answer goes through here: the first is kept, a second is a fault of
// the handler. A value that cannot be written becomes "JSON error: {}".
template <class Write>
void Call::answer_with(Write&& write) {
  // Checked before write runs, so the first answer stays untouched.
  if (answer_) throw std::logic_error("more than one answer was sent");
  try {
    answer_ = write();
  } catch (const std::bad_alloc&) {
    // Running out of memory is passed on, or it would be reported as a JSON error by the handler
    // below.
    throw;
  } catch (const std::exception& e) {
    answer_ = Answer::reject(std::string("JSON error: ") + e.what());
  }
}

void Call::reply(const ApiResponse& r) {
  answer_with([&] { return Answer::reply(write_api_response(r)); });
}

void Call::reply(const Result<ApiResponse>& r) {
  // The rejection also goes through answer_with, so a failed result uses up the call's one answer.
  if (!r) return reject(r.error());
  reply(r.value());
}

void Call::reply_value(const json::value& v) {
  answer_with([&] { return Answer::reply(json::to_text(v)); });
}

void Call::reply_value(const Result<json::value>& r) {
  if (!r) return reject(r.error());
  reply_value(r.value());
}

void Call::reply_text(std::string json_text) {
  answer_with([&] { return Answer::reply(std::move(json_text)); });
}

void Call::reject(std::string message) {
  answer_with([&] { return Answer::reject(std::move(message)); });
}

// Call it only when answered() is true, as an empty optional must not be dereferenced. The reset
// is needed because a moved-from optional still holds a value, and answered() would stay true.
Answer Call::take_answer() {
  Answer a = std::move(*answer_);
  answer_.reset();
  return a;
}

}  // namespace vk::bridge
