// One window for each data root. Before anything else is made the launch
// registers on the session bus under its data root's application id
// (shell_core/instance.hpp): when another program holds that id already, it
// asks that program to bring its window to the front, passing on the
// launcher's startup notification, and ends. Launches on other data roots
// hold other ids and run side by side. Without a session bus (a bare virtual
// display, a service account) the registration finds no bus and the launch
// starts as a program of its own.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "shell/shell.hpp"
#include "shell_core/identity.hpp"
#include "shell_core/instance.hpp"
#include "store/paths.hpp"

// Last: Xlib's macros (Bool, Status) would break the headers above.
#include <gdk/gdk.h>
#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif
#ifdef GDK_WINDOWING_WAYLAND
#include <gdk/gdkwayland.h>
#endif

namespace {

// The launcher's tokens this launch passes on when it hands over.
vk::shell::LaunchTokens g_handed_tokens;

// GApplication with the platform data of a startup notification, as the
// toolkit's own application class keeps it: the later launch adds its
// tokens to the activation, the open program gives them to the display
// before it presents its window and ends the notification after.
struct VkInstance {
  GApplication parent_instance;
};
struct VkInstanceClass {
  GApplicationClass parent_class;
};

G_DEFINE_TYPE(VkInstance, vk_instance, G_TYPE_APPLICATION)

// The token a platform-data dictionary carries for the display in use.
const char* startup_token(GVariant* platform_data) {
  const char* token = nullptr;
  GdkDisplay* display = gdk_display_get_default();
#ifdef GDK_WINDOWING_WAYLAND
  if (display && GDK_IS_WAYLAND_DISPLAY(display) &&
      g_variant_lookup(platform_data, "activation-token", "&s", &token) && *token)
    return token;
#endif
  (void)display;
  if (g_variant_lookup(platform_data, "desktop-startup-id", "&s", &token) && *token) return token;
  return nullptr;
}

void vk_instance_add_platform_data(GApplication* app, GVariantBuilder* builder) {
  G_APPLICATION_CLASS(vk_instance_parent_class)->add_platform_data(app, builder);
  if (!g_handed_tokens.startup_id.empty())
    g_variant_builder_add(builder, "{sv}", "desktop-startup-id", g_variant_new_string(g_handed_tokens.startup_id.c_str()));
  if (!g_handed_tokens.activation_token.empty())
    g_variant_builder_add(builder, "{sv}", "activation-token",
                          g_variant_new_string(g_handed_tokens.activation_token.c_str()));
}

void vk_instance_before_emit(GApplication* app, GVariant* platform_data) {
  G_APPLICATION_CLASS(vk_instance_parent_class)->before_emit(app, platform_data);
  const char* token = startup_token(platform_data);
  if (!token) return;
  GdkDisplay* display = gdk_display_get_default();
#ifdef GDK_WINDOWING_X11
  // Its launch time lets the window manager give the raised window the focus.
  if (display && GDK_IS_X11_DISPLAY(display)) gdk_x11_display_set_startup_notification_id(display, token);
#endif
#ifdef GDK_WINDOWING_WAYLAND
  if (display && GDK_IS_WAYLAND_DISPLAY(display)) gdk_wayland_display_set_startup_notification_id(display, token);
#endif
  (void)display;
}

void vk_instance_after_emit(GApplication* app, GVariant* platform_data) {
  G_APPLICATION_CLASS(vk_instance_parent_class)->after_emit(app, platform_data);
  const char* token = startup_token(platform_data);
  GdkDisplay* display = gdk_display_get_default();
  if (token && display) gdk_display_notify_startup_complete(display, token);
}

void vk_instance_class_init(VkInstanceClass* klass) {
  GApplicationClass* app = G_APPLICATION_CLASS(klass);
  app->add_platform_data = vk_instance_add_platform_data;
  app->before_emit = vk_instance_before_emit;
  app->after_emit = vk_instance_after_emit;
}

void vk_instance_init(VkInstance*) {}

}  // namespace

namespace vk::shell {

LaunchTokens launch_tokens_from_environment() {
  LaunchTokens t;
  if (const char* id = std::getenv("DESKTOP_STARTUP_ID")) t.startup_id = id;
  if (const char* token = std::getenv("XDG_ACTIVATION_TOKEN")) t.activation_token = token;
  return t;
}

bool hand_over_to_open_window(Shell& shell, const LaunchTokens& tokens) {
  // A data root that cannot be found is the set-up step's to report.
  auto root = store::data_root_path();
  if (!root) return false;
  const std::string id = instance_id(*root);
  GApplication* app = G_APPLICATION(
      g_object_new(vk_instance_get_type(), "application-id", id.c_str(), "flags", G_APPLICATION_DEFAULT_FLAGS, nullptr));
  GError* error = nullptr;
  if (!g_application_register(app, nullptr, &error)) {
    // The bus is there but refused the name: this launch runs on its own.
    g_printerr("varkona: not registered on the session bus (%s): a later launch on this data root opens a window of its own\n",
               error->message);
    g_clear_error(&error);
    g_object_unref(app);
    return false;
  }
  if (!g_application_get_is_remote(app)) {
    // The first on its data root, or no session bus at all.
    shell.instance = app;
    if (GDBusConnection* bus = g_application_get_dbus_connection(app)) {
      // A session bus that goes away (a restarted bus, a closed session on
      // a terminal's display) takes the name with it, not the open window.
      g_dbus_connection_set_exit_on_close(bus, FALSE);
    }
    return false;
  }
  g_handed_tokens = tokens;
  g_application_activate(app);
  GDBusConnection* bus = g_application_get_dbus_connection(app);
  if (!g_dbus_connection_flush_sync(bus, nullptr, &error)) {
    std::fprintf(stderr, "varkona: %s is open on the data root %s, but its window could not be reached: %s\n", kProductName,
                 store::path_text(*root).c_str(), error->message);
    std::exit(1);
  }
  std::fprintf(stderr, "%s is open on the data root %s already: its window is brought to the front.\n", kProductName,
               store::path_text(*root).c_str());
  return true;
}

void present_on_later_launches(Shell& shell) {
  if (!shell.instance || !g_application_get_dbus_connection(shell.instance)) return;
  g_signal_connect(shell.instance, "activate", G_CALLBACK(+[](GApplication*, gpointer data) {
                     auto& sh = *static_cast<Shell*>(data);
                     if (sh.window) gtk_window_present(GTK_WINDOW(sh.window));
                   }),
                   &shell);
  // Once the window has closed, the name goes at once: a launch while this
  // process still finishes its last write opens a window of its own (the
  // data root's lock keeps the two processes' commands apart) instead of
  // being handed to a window that is gone.
  g_signal_connect(shell.window, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer data) {
                     auto& sh = *static_cast<Shell*>(data);
                     g_signal_handlers_disconnect_by_data(sh.instance, &sh);
                     GDBusConnection* bus = g_application_get_dbus_connection(sh.instance);
                     GError* error = nullptr;
                     GVariant* reply = g_dbus_connection_call_sync(
                         bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "ReleaseName",
                         g_variant_new("(s)", g_application_get_application_id(sh.instance)), G_VARIANT_TYPE("(u)"),
                         G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &error);
                     if (reply) g_variant_unref(reply);
                     if (error) {
                       g_printerr("varkona: the data root's name on the session bus was not given up: %s\n", error->message);
                       g_error_free(error);
                     }
                   }),
                   &shell);
}

}  // namespace vk::shell
