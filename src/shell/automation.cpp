// WebDriver automation, only with --automation: the web context accepts a
// session, names the browser after the program and hands the session the
// main view (which was created controlled by automation).
#include "shell/shell.hpp"
#include "shell_core/identity.hpp"

namespace vk::shell {

void enable_automation(Shell& shell) {
  webkit_web_context_set_automation_allowed(shell.web_context, TRUE);
  g_signal_connect(
      shell.web_context, "automation-started",
      G_CALLBACK(+[](WebKitWebContext*, WebKitAutomationSession* session, gpointer data) {
        auto& sh = *static_cast<Shell*>(data);
        WebKitApplicationInfo* info = webkit_application_info_new();
        webkit_application_info_set_name(info, kIdentifier);
        webkit_application_info_set_version(info, 5, 0, 0);
        webkit_automation_session_set_application_info(session, info);
        webkit_application_info_unref(info);
        g_signal_connect(session, "create-web-view",
                         G_CALLBACK(+[](WebKitAutomationSession*, gpointer d) -> WebKitWebView* {
                           return static_cast<Shell*>(d)->view;
                         }),
                         &sh);
      }),
      &shell);
}

}  // namespace vk::shell
