// varkona-run: runs back-end commands without a window.
//
//   varkona-run [--time] COMMAND [JSON-ARGS]   one call (arguments default {})
//   varkona-run [--time] -                     lines "COMMAND [JSON-ARGS]" from standard input
//
// Each call prints one line: the reply's JSON text, or REJECTED and the
// rejection text as a JSON string. Exit status: 0 when every call got a
// reply, 1 when any was rejected, 2 on a usage error, 101 when set-up fails.
// --time prints each call's wall time in milliseconds to standard error.
#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>

#include "runner.hpp"

namespace {

constexpr int kUsage = 2;

int usage(const char* message) {
  std::cerr << "varkona-run: " << message << "\n"
            << "usage: varkona-run [--time] COMMAND [JSON-ARGS]\n"
            << "       varkona-run [--time] -   (lines \"COMMAND [JSON-ARGS]\" on standard input)\n";
  return kUsage;
}

struct Session {
  vk::bridge::States& states;
  bool time = false;
  bool rejected = false;

  void call(const std::string& command, vk::json::value args) {
    auto out = vk::runner::run(states, command, std::move(args));
    if (out.kind == vk::runner::Outcome::Reply) {
      std::cout << out.text << "\n";
    } else {
      rejected = true;
      std::cout << "REJECTED " << vk::json::quote(out.text) << "\n";
    }
    std::cout.flush();
    if (time) std::fprintf(stderr, "%s %.3f ms\n", command.c_str(), out.millis);
  }
};

vk::Result<vk::json::value> parse_args(std::string_view text) {
  auto v = vk::json::parse(text.empty() ? std::string_view("{}") : text);
  if (!v) return vk::err("invalid JSON arguments: " + v.error());
  return v;
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  int i = 1;
  bool time = false;
  if (i < argc && std::string_view(argv[i]) == "--time") {
    time = true;
    ++i;
  }
  if (i >= argc) return usage("no command given");
  std::string command = argv[i++];
  std::string_view args_text = i < argc ? argv[i++] : "";
  if (i < argc) return usage("too many arguments");
  if (command == "-" && !args_text.empty()) return usage("no arguments go with -");

  vk::json::value single_args;
  if (command != "-") {
    auto args = parse_args(args_text);
    if (!args) return usage(args.error().c_str());
    single_args = std::move(args).value();
  }

  vk::bridge::States states;
  if (auto s = vk::runner::start(states); !s) {
    std::cerr << s.error() << "\n";
    return vk::runner::kSetupFailedStatus;
  }
  vk::runner::FoldAtExit fold(states);
  Session session{states, time};

  if (command != "-") {
    session.call(command, std::move(single_args));
    return session.rejected ? 1 : 0;
  }

  bool bad_line = false;
  std::string line;
  for (std::size_t n = 1; std::getline(std::cin, line); ++n) {
    std::string_view l = trim(line);
    if (l.empty()) continue;
    std::size_t gap = l.find_first_of(" \t");
    std::string name(l.substr(0, gap));
    auto args = parse_args(gap == std::string_view::npos ? std::string_view() : trim(l.substr(gap)));
    if (!args) {
      bad_line = true;
      std::cout << "ERROR " << vk::json::quote("line " + std::to_string(n) + ": " + args.error()) << "\n";
      continue;
    }
    session.call(name, std::move(args).value());
  }
  if (bad_line) return kUsage;
  return session.rejected ? 1 : 0;
}
