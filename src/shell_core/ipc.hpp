// The page side of the bridge and the shape of its messages.
//
// The page's one entry point is window.varkona.invoke(name, args): the
// script below, injected at document start into the top frame only, posts
// {"cmd": name, "args": JSON text of args} (or {"cmd", "raw": true} for a
// byte body) to the shell's script message handler and gets back the JSON
// text of a tagged value, which it parses: {"ok": true, "value": REPLY}
// resolves with REPLY, {"ok": false, "error": TEXT} rejects with the bare
// TEXT (a string, not an Error). {"ok": true, "parked": TOKEN, "pieces": K}
// stands for a large reply, which the script takes in pieces, joins and
// unwraps the same way (reply_shelf.hpp).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "bridge/registry.hpp"
#include "bridge/reply.hpp"
#include "core/result.hpp"

namespace vk::shell {

// The script injected into every top-level document of the app origin.
extern const char* const kBridgeScript;

struct PageMessage {
  std::string command;
  std::optional<json::value> body;  // nullopt: a raw byte body
};

// Reads the JSON text of one posted message. Fails with a text that the
// page receives as the call's rejection.
Result<PageMessage> parse_page_message(std::string_view json_text);

// The tagged reply the page script unwraps.
std::string tagged_reply(const bridge::Answer& answer);

// "Command {name} not found".
std::string command_not_found(std::string_view name);

}  // namespace vk::shell
