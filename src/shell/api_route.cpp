/*
 * Answers requests under /api/ by passing them to app::handle_api_request, in builds where the
 * app/api.hpp header can be included. Otherwise the same two functions report no route and return
 * nullopt, so callers need no conditional compilation of their own.
 */
#include "shell/api_route.hpp"

#include "shell_core/identity.hpp"

#if __has_include("app/api.hpp")
#include "app/api.hpp"
#define VARKONA_HAS_API_ROUTE 1
#endif

namespace vk::shell {

#ifdef VARKONA_HAS_API_ROUTE
bool api_route_available() { return true; }

std::optional<HttpAnswer> route_api_request(bridge::States& states, std::string_view method, std::string_view path,
                                            std::string_view body) {
  app::ApiAnswer r = app::handle_api_request(states, method, path, body);
  HttpAnswer a;
  a.status = r.status;
  a.content_type = "application/json";
  a.headers.emplace_back("Access-Control-Allow-Origin", kOrigin);
  a.headers.emplace_back("Content-Type", "application/json; charset=utf-8");
  // r is not used again, so the JSON text is moved, not copied.
  a.body = std::move(r.json);
  return a;
}
#else
bool api_route_available() { return false; }

std::optional<HttpAnswer> route_api_request(bridge::States&, std::string_view, std::string_view, std::string_view) {
  return std::nullopt;
}
#endif

}  // namespace vk::shell
