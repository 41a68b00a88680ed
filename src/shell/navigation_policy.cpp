// Keeps the view on the application origin: links to the web, mail and
// telephone addresses open in the system's handler; every other foreign
// top-level navigation is refused. New windows are never opened.
#include "shell/shell.hpp"
#include "shell_core/navigation.hpp"

namespace vk::shell {
namespace {

void open_externally(const char* uri) {
  GError* error = nullptr;
  if (!g_app_info_launch_default_for_uri(uri, nullptr, &error)) g_clear_error(&error);
}

gboolean decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer) {
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
    auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
    // Content the view cannot show (and attachments) becomes a download.
    if (!webkit_response_policy_decision_is_mime_type_supported(response)) {
      webkit_policy_decision_download(decision);
      return TRUE;
    }
    return FALSE;
  }
  auto* nav = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(nav);
  WebKitURIRequest* request = webkit_navigation_action_get_request(action);
  const gchar* uri = webkit_uri_request_get_uri(request);
  Navigation kind = classify_navigation(uri ? uri : "");
  bool new_window = type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION;
  if (kind == Navigation::External && webkit_navigation_action_is_user_gesture(action)) {
    open_externally(uri);
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  if (new_window || kind == Navigation::External || kind == Navigation::Refused) {
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  webkit_policy_decision_use(decision);
  return TRUE;
}

}  // namespace

void connect_navigation_policy(Shell& shell) {
  g_signal_connect(shell.view, "decide-policy", G_CALLBACK(decide_policy), &shell);
  // window.open and target="_blank" never create a second view.
  g_signal_connect(shell.view, "create",
                   G_CALLBACK(+[](WebKitWebView*, WebKitNavigationAction* action, gpointer) -> GtkWidget* {
                     WebKitURIRequest* request = webkit_navigation_action_get_request(action);
                     const gchar* uri = webkit_uri_request_get_uri(request);
                     if (uri && classify_navigation(uri) == Navigation::External &&
                         webkit_navigation_action_is_user_gesture(action)) {
                       open_externally(uri);
                     }
                     return nullptr;
                   }),
                   nullptr);
}

}  // namespace vk::shell
