// varkona-cmd: the JSON-lines form of the headless runner, for tests,
// scripting and benchmarks.
//
// Standard input: one request per line, {"cmd": NAME, "args": ANY} (args
// default {}) or {"cmd": NAME, "bytes": BASE64} for a raw byte body, or
// {"api": "METHOD /api/PATH", "body": TEXT} for the page's same-origin
// requests (the backup), answered {"ok":true,"status":N,"reply":JSON}.
// Standard output: one line per request, {"ok":true,"reply":REPLY} with the
// reply text exactly as the bridge sends it, or {"ok":false,"error":TEXT}
// for a rejection ("Command {} not found" included) or a request line that
// cannot be read. Exits 0 at the end of input, 101 when set-up fails.
// --time prints each call's wall time in milliseconds to standard error.
#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>

#include "app/api.hpp"
#include "runner.hpp"
#include "store/crypto.hpp"

namespace {

struct Request {
  std::string cmd;
  std::optional<vk::json::value> body;
};

vk::Result<Request> read_request(std::string_view line) {
  auto v = vk::json::parse(line);
  if (!v) return vk::err("invalid request line: " + v.error());
  const auto* cmd = vk::json::find_string(*v, "cmd");
  if (!cmd) return vk::err("invalid request line: \"cmd\" must be a string");
  Request r{std::string(*cmd), vk::json::value(vk::json::object())};
  const auto* args = vk::json::find(*v, "args");
  const auto* bytes = vk::json::find(*v, "bytes");
  if (args && bytes) return vk::err("invalid request line: give \"args\" or \"bytes\", not both");
  if (args) r.body = *args;
  if (bytes) {
    if (!bytes->is_string() || !vk::store::base64_decode(bytes->get_string()))
      return vk::err("invalid request line: \"bytes\" must be Base64 text");
    r.body = std::nullopt;
  }
  return r;
}

// The answer line of an {"api": ...} request line, or none for any other line.
std::optional<std::string> api_request(const vk::bridge::States& states, std::string_view line) {
  auto v = vk::json::parse(line);
  if (!v) return std::nullopt;
  const auto* api = vk::json::find_string(*v, "api");
  if (!api) return std::nullopt;
  const std::string_view request = *api;
  const std::size_t blank = request.find(' ');
  const auto* body = vk::json::find_string(*v, "body");
  if (blank == std::string_view::npos)
    return std::string(R"({"ok":false,"error":"invalid request line: \"api\" must be \"METHOD /api/PATH\""})");
  auto answer = vk::app::handle_api_request(states, request.substr(0, blank), request.substr(blank + 1),
                                            body ? std::string_view(*body) : std::string_view());
  return R"({"ok":true,"status":)" + std::to_string(answer.status) + R"(,"reply":)" + answer.json + "}";
}

}  // namespace

int main(int argc, char** argv) {
  bool time = false;
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]) == "--time") {
      time = true;
    } else {
      std::cerr << "usage: varkona-cmd [--time] < requests.jsonl\n";
      return 2;
    }
  }
  vk::bridge::States states;
  if (auto s = vk::runner::start(states); !s) {
    std::cerr << s.error() << "\n";
    return vk::runner::kSetupFailedStatus;
  }
  vk::runner::FoldAtExit fold(states);
  std::string line;
  while (std::getline(std::cin, line)) {
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    if (auto api = api_request(states, line)) {
      std::cout << *api << "\n" << std::flush;
      continue;
    }
    auto req = read_request(line);
    if (!req) {
      std::cout << "{\"ok\":false,\"error\":" << vk::json::quote(req.error()) << "}\n" << std::flush;
      continue;
    }
    auto out = vk::runner::run(states, req->cmd, std::move(req->body));
    if (out.kind == vk::runner::Outcome::Reply)
      std::cout << "{\"ok\":true,\"reply\":" << out.text << "}\n";
    else
      std::cout << "{\"ok\":false,\"error\":" << vk::json::quote(out.text) << "}\n";
    std::cout.flush();
    if (time) std::fprintf(stderr, "%s %.3f ms\n", req->cmd.c_str(), out.millis);
  }
  return 0;
}
