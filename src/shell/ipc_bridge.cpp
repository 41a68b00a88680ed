// The page's calls: every message of window.varkona.invoke arrives on the
// main thread. Shell operations ("plugin:...") are checked against the
// grant and answered at once; application commands queue on the command
// thread, one at a time in arrival order, and their answers come back
// through the main loop, where the page's promise is settled (a large one
// parked, for the page to take in pieces).
#include <string>

#include "shell/shell.hpp"
#include "shell_core/identity.hpp"
#include "shell_core/ipc.hpp"
#include "shell_core/permissions.hpp"
#include "shell_core/reply_shelf.hpp"
#include "shell_core/shell_ops.hpp"

namespace vk::shell {
namespace {

struct PendingReply {
  WebKitScriptMessageReply* reply;
  JSCContext* js;
  std::string tagged;
  Shell* shell;
};

// The tagged reply goes to the page as one string, which the bridge script
// parses: a string crosses to the web process as a single copy, where a
// structured value built here would be taken apart and rebuilt node by node
// on both main threads.
// A large reply is parked and its ticket sent; the page then takes it in
// pieces (reply_shelf.hpp).
void settle(WebKitScriptMessageReply* reply, JSCContext* js, std::string tagged, ReplyShelf* shelf = nullptr) {
  if (shelf && tagged.size() > kPieceBytes) {
    if (auto ticket = shelf->park(tagged); !ticket.token.empty()) tagged = parked_reply(ticket);
  }
  // JSON text holds no NUL byte (it is written as \u0000).
  JSCValue* value = jsc_value_new_string(js, tagged.c_str());
  webkit_script_message_reply_return_value(reply, value);
  g_object_unref(value);
}

void settle_now(WebKitScriptMessageReply* reply, JSCValue* message, const bridge::Answer& answer) {
  settle(reply, jsc_value_get_context(message), tagged_reply(answer));
}

gboolean on_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply, gpointer data) {
  auto& shell = *static_cast<Shell*>(data);
  gchar* text = jsc_value_to_json(message, 0);
  auto parsed = parse_page_message(text ? text : "");
  g_free(text);
  if (!parsed) {
    settle_now(reply, message, bridge::Answer::reject(parsed.error()));
    return TRUE;
  }
  const std::string& name = parsed->command;
  bool local = view_on_app_origin(shell);

  if (name == kPieceCommand) {
    std::optional<std::string> piece;
    const auto* token = parsed->body ? json::find_string(*parsed->body, "token") : nullptr;
    const auto* index = parsed->body ? json::find(*parsed->body, "piece") : nullptr;
    if (local && token && index && index->is_int64() && index->get_int64() >= 0)
      piece = shell.replies.take(std::string_view(token->data(), token->size()), static_cast<std::size_t>(index->get_int64()));
    JSCContext* js = jsc_value_get_context(message);
    JSCValue* value = piece ? jsc_value_new_string(js, piece->c_str()) : jsc_value_new_null(js);
    webkit_script_message_reply_return_value(reply, value);
    g_object_unref(value);
    return TRUE;
  }

  if (is_shell_operation(name)) {
    if (auto refusal = check_shell_operation(name, shell.context.main_window.label, local)) {
      settle_now(reply, message, bridge::Answer::reject(*refusal));
      return TRUE;
    }
    auto op = parse_shell_operation(name);
    json::value args = parsed->body ? *parsed->body : json::value(json::object());
    auto answer = run_pure_shell_operation(*op, args);
    settle_now(reply, message, answer ? *answer : run_window_operation(shell, op->facility, op->operation, args));
    return TRUE;
  }
  // Application commands are taken only from pages of the application origin.
  if (!local || !shell.worker) {
    settle_now(reply, message, bridge::Answer::reject(acl_refusal(name)));
    return TRUE;
  }

  auto* pending = new PendingReply{static_cast<WebKitScriptMessageReply*>(webkit_script_message_reply_ref(reply)),
                                   JSC_CONTEXT(g_object_ref(jsc_value_get_context(message))), {}, &shell};
  bridge::Invoke call{name, std::move(parsed->body)};
  shell.worker->post([&shell, pending, call = std::move(call)] {
    auto answer = bridge::dispatch_command(shell.registry, shell.states, call);
    pending->tagged =
        tagged_reply(answer ? *answer : bridge::Answer::reject(command_not_found(call.command)));
    g_idle_add_full(
        G_PRIORITY_DEFAULT,
        +[](gpointer p) -> gboolean {
          auto* done = static_cast<PendingReply*>(p);
          settle(done->reply, done->js, std::move(done->tagged), &done->shell->replies);
          fold_log_when_idle(*done->shell);
          webkit_script_message_reply_unref(done->reply);
          g_object_unref(done->js);
          delete done;
          return G_SOURCE_REMOVE;
        },
        pending, nullptr);
  });
  return TRUE;
}

}  // namespace

void install_ipc_bridge(Shell& shell, WebKitUserContentManager* ucm) {
  webkit_user_content_manager_register_script_message_handler_with_reply(ucm, kIpcHandlerName, nullptr);
  std::string signal = std::string("script-message-with-reply-received::") + kIpcHandlerName;
  g_signal_connect(ucm, signal.c_str(), G_CALLBACK(on_message), &shell);
  WebKitUserScript* script =
      webkit_user_script_new(kBridgeScript, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(ucm, script);
  webkit_user_script_unref(script);
}

}  // namespace vk::shell
