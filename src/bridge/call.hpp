// One call inside its handler: binds arguments by key and kind, and sends the
// answer. A binder that cannot bind throws BindError; the dispatcher turns it
// into the rejection "invalid args `{key}` for command `{name}`: {detail}"
// (or the unmanaged-state text) and the service is never called.
//
//   r.add("finance_get_invoice_cmd", [](Call& c) {
//     auto& app = c.state<store::AppState>("app");
//     auto& session = c.state<auth::SessionState>("session");
//     auto id = c.text("invoiceId");
//     c.reply(finance::get_invoice(app, session, id));
//   });
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/records.hpp"
#include "bridge/registry.hpp"
#include "bridge/reply.hpp"

namespace vk::bridge {

struct BindError {
  std::string rejection;  // the whole rejection text
};

class Call {
 public:
  Call(const Invoke& invoke, const States& states) : invoke_(invoke), states_(states) {}

  const std::string& command() const { return invoke_.command; }

  template <class T>
  T& state(std::string_view key) {
    T* s = states_.get<T>();
    if (!s) throw BindError{unmanaged(key, type_name<T>())};
    return *s;
  }

  // The state when it is registered, else none (for commands that answer
  // without it).
  template <class T>
  T* find_state() const {
    return states_.get<T>();
  }

  // Body kinds (table of argument kinds).
  std::string text(std::string_view key);
  std::optional<std::string> opt_text(std::string_view key);
  json::value value(std::string_view key);       // absent refused, null accepted
  json::array list(std::string_view key);        // json_list_arg
  std::vector<std::string> text_list(std::string_view key);
  std::optional<std::uint64_t> opt_uint(std::string_view key);
  std::int64_t integer(std::string_view key);
  double number(std::string_view key);
  std::optional<double> opt_number(std::string_view key);
  std::optional<bool> opt_bool(std::string_view key);

  template <class R>
  R record(std::string_view key) {
    const json::value& v = required(key);
    return unwrap(key, read_record<R>(v));
  }
  template <class R>
  std::optional<R> opt_record(std::string_view key) {
    const json::value* v = optional(key);
    if (!v || v->is_null()) return std::nullopt;
    return unwrap(key, read_record<R>(*v));
  }
  template <class R>
  std::vector<R> record_list(std::string_view key) {
    const json::value& v = required(key);
    if (!v.is_array()) throw BindError{invalid(key, json::invalid_type(v, "a sequence"))};
    std::vector<R> out;
    for (const auto& e : v.get_array()) out.push_back(unwrap(key, read_record<R>(e)));
    return out;
  }

  // Answers. Exactly one per call: a second answer throws std::logic_error,
  // which the dispatcher turns into an internal rejection.
  void reply(const ApiResponse& r);
  void reply(const Result<ApiResponse>& r);       // error: rejection
  void reply_value(const json::value& v);         // bare generic value
  void reply_value(const Result<json::value>& r);
  void reply_text(std::string json_text);         // bare value already written
  void reject(std::string message);

  bool answered() const { return answer_.has_value(); }
  Answer take_answer();

  // The rejection text for a body argument.
  std::string invalid(std::string_view key, std::string_view detail) const;

 private:
  template <class T>
  static std::string_view type_name();
  std::string unmanaged(std::string_view key, std::string_view type) const;
  const json::value& required(std::string_view key);  // absent: throws
  const json::value* optional(std::string_view key);  // raw body: throws
  template <class Write>
  void answer_with(Write&& write);
  template <class R>
  R unwrap(std::string_view key, Result<R> r) {
    if (!r) throw BindError{invalid(key, r.error())};
    return std::move(r).value();
  }

  const Invoke& invoke_;
  const States& states_;
  std::optional<Answer> answer_;
};

template <class T>
std::string_view Call::type_name() {
  return T::kStateName;
}

}  // namespace vk::bridge
