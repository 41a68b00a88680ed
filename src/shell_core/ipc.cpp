/*
 * Holds the script that gives the page its invoke function, and the shell's half of the same
 * message format. A call is posted as JSON text, parsed here into a command and a body, and its
 * answer is wrapped in a tag that the script unwraps into a resolved or rejected promise. The
 * script and the C++ functions must change together, since the field names are repeated on both
 * sides.
 */
#include "shell_core/ipc.hpp"

namespace vk::shell {

const char* const kBridgeScript = R"JS((function () {
  "use strict";
  if (window.top !== window) return;
  var handlers = window.webkit && window.webkit.messageHandlers;
  var channel = handlers && handlers.varkona;
  if (!channel || window.varkona) return;
  var PIECE = "plugin:bridge|piece";
  function isBytes(v) {
    return v instanceof ArrayBuffer || ArrayBuffer.isView(v);
  }
  function invoke(cmd, args, options) {
    var message;
    try {
      if (isBytes(args)) {
        message = { cmd: String(cmd), raw: true };
      } else {
        var text = JSON.stringify(args === undefined || args === null ? {} : args);
        message = { cmd: String(cmd), args: text === undefined ? "{}" : text };
      }
    } catch (e) {
      return Promise.reject(String(e && e.message ? e.message : e));
    }
    return channel.postMessage(message).then(function (text) {
      var r = read(text);
      if (r && r.ok === true && typeof r.parked === "string" && r.pieces > 0) return takePieces(r.parked, r.pieces);
      return settle(r);
    }, function (e) {
      return Promise.reject(String(e && e.message ? e.message : e));
    });
  }
  // A large reply is parked by the shell and taken in pieces, all asked
  // for at once; the shell answers them one turn of its loop at a time.
  function takePieces(token, count) {
    var asks = [];
    for (var i = 0; i < count; i++) {
      asks.push(channel.postMessage({ cmd: PIECE, args: JSON.stringify({ token: token, piece: i }) }));
    }
    return Promise.all(asks).then(function (pieces) {
      for (var j = 0; j < pieces.length; j++) {
        if (typeof pieces[j] !== "string") return Promise.reject("the reply could not be read");
      }
      return settle(read(pieces.join("")));
    }, function (e) {
      return Promise.reject(String(e && e.message ? e.message : e));
    });
  }
  function read(text) {
    try {
      return typeof text === "string" ? JSON.parse(text) : null;
    } catch (e) {
      return undefined;
    }
  }
  function settle(r) {
    if (r === undefined) return Promise.reject("JSON error: invalid reply");
    if (r && r.ok === true) return r.value;
    return Promise.reject(r && typeof r.error === "string" ? r.error : "invalid reply from the shell");
  }
  Object.defineProperty(window, "varkona", {
    value: Object.freeze({ invoke: invoke }),
    writable: false,
    configurable: false,
    enumerable: false
  });
})();)JS";

// Arguments arrive as JSON text inside JSON, so there are two parses:
// {"cmd":"x","args":"{\"a\":1}"} gives command x and body {"a":1}.
Result<PageMessage> parse_page_message(std::string_view json_text) {
  auto v = json::parse(json_text);
  if (!v || !v->is_object()) return err("invalid message from the page");
  const auto* cmd = json::find_string(*v, "cmd");
  if (!cmd) return err("invalid message from the page: \"cmd\" must be a string");
  PageMessage m{std::string(*cmd), std::nullopt};
  const auto* raw = json::find(*v, "raw");
  // Only a boolean true marks a byte body, and body then stays nullopt; with "raw": false the args
  // are read as usual.
  if (raw && raw->is_bool() && raw->get_bool()) return m;
  const auto* args = json::find_string(*v, "args");
  if (!args) {
    // Missing args, or args that are not a string, count as an empty object rather than an error.
    m.body = json::value(json::object());
    return m;
  }
  auto body = json::parse(std::string_view(args->data(), args->size()));
  if (!body) return err("invalid args for command `" + m.command + "`: " + body.error());
  m.body = std::move(*body);
  return m;
}

// A successful answer's text is inserted unquoted and must therefore be valid JSON already: [1,2]
// gives {"ok":true,"value":[1,2]}. A rejection is free text and gets quoted.
std::string tagged_reply(const bridge::Answer& answer) {
  if (answer.rejected) return "{\"ok\":false,\"error\":" + json::quote(answer.text) + "}";
  return "{\"ok\":true,\"value\":" + answer.text + "}";
}

std::string command_not_found(std::string_view name) { return "Command " + std::string(name) + " not found"; }

}  // namespace vk::shell
