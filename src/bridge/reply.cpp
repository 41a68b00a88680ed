/*
 * Turns service results into the reply envelope, and the envelope into JSON text. A value is
 * serialised when the envelope is made, so write_api_response splices `data` in as it stands and
 * quotes only the error text.
 */
#include "bridge/reply.hpp"

namespace vk::bridge {

std::string write_api_response(const ApiResponse& r) {
  std::string out;
  // One allocation, however long the data: a list's text can run to megabytes.
  out.reserve(32 + (r.data ? r.data->size() : 0) + (r.error ? r.error->size() + 2 : 0));
  out += r.success ? "{\"success\":true" : "{\"success\":false";
  if (r.data) {
    out += ",\"data\":";
    out += *r.data;
  }
  if (r.error) {
    out += ",\"error\":";
    // Escapes can make the quoted text longer than the room reserved, which costs a reallocation
    // and nothing else.
    out += json::quote(*r.error);
  }
  out.push_back('}');
  return out;
}

namespace {

template <class T>
ApiResponse envelope_of(const Result<T>& r) {
  return r ? ApiResponse::ok(*r) : ApiResponse::fail(r.error());
}

}  // namespace

ApiResponse envelope(const Result<json::value>& r) { return envelope_of(r); }
ApiResponse envelope(const Result<json::array>& r) { return envelope_of(r); }
ApiResponse envelope(const Result<json::object>& r) { return envelope_of(r); }
ApiResponse envelope(const Result<bool>& r) { return envelope_of(r); }
ApiResponse envelope(const Result<store::OrgDocs>& r) {
  return r ? ApiResponse::ok_text(r->text()) : ApiResponse::fail(r.error());
}

json::value ApiResponse::data_value() const {
  if (!data) return nullptr;
  // Text that does not parse gives null, just as absent data does, so the result alone cannot tell
  // the two apart.
  auto v = json::parse(*data);
  return v ? std::move(v).value() : json::value(nullptr);
}

}  // namespace vk::bridge
