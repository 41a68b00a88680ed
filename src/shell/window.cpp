// The web context, the web view and the main window.
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <sys/stat.h>

#include <string>

#include "shell/shell.hpp"
#include "shell_core/identity.hpp"
#include "shell_core/ipc.hpp"
#include "shell_core/navigation.hpp"
#include "shell_core/private_storage.hpp"

namespace vk::shell {
namespace {

// Builds the web context, the web view and the main window, and puts them into the shared Shell.
// The view comes first: create_web_view narrows the process's creation mask, prepares the storage
// folders, sets up the context and makes the view, which create_main_window then places in the
// window. The helpers here name the per-user folders and decode the embedded icons. The mask
// replaced at the start stays in the Shell, so that give_user_mode_at can later give files the
// user asked for their usual mode.
std::string user_dir(const char* base, const char* leaf) {
  gchar* p = g_build_filename(base, kIdentifier, leaf, nullptr);
  std::string s = p;
  g_free(p);
  return s;
}

// Null when the table has no such key, the stream does not decompress or the bytes do not decode,
// and the caller then goes without that size. Otherwise the caller owns one reference to the
// result.
GdkPixbuf* icon_pixbuf(const EmbeddedTable& icons, const char* key) {
  const EmbeddedStream* stream = icons.find(key);
  if (!stream) return nullptr;
  auto png = decompress(*stream);
  if (!png) return nullptr;
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
  GdkPixbuf* pixbuf = nullptr;
  if (gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(png->data()), png->size(), nullptr) &&
      gdk_pixbuf_loader_close(loader, nullptr)) {
    pixbuf = gdk_pixbuf_loader_get_pixbuf(loader);
    // The loader owns the pixbuf and is released below, so a reference of its own keeps the image
    // alive.
    if (pixbuf) g_object_ref(pixbuf);
  } else {
    gdk_pixbuf_loader_close(loader, nullptr);
  }
  g_object_unref(loader);
  return pixbuf;
}

void set_window_icons(GtkWindow* window, const EmbeddedTable& icons) {
  GList* list = nullptr;
  for (const char* key : {"/16.png", "/32.png", "/48.png", "/64.png", "/128.png", "/256.png"}) {
    if (GdkPixbuf* p = icon_pixbuf(icons, key)) list = g_list_append(list, p);
  }
  if (list) {
    gtk_window_set_icon_list(window, list);
    gtk_window_set_default_icon_list(list);
  }
  // GTK holds its own references to the icons it was given, so the list and the references taken
  // in icon_pixbuf are dropped here.
  g_list_free_full(list, g_object_unref);
}

}  // namespace

void give_user_mode_at(const Shell& shell, const char* uri_or_path) {
  if (!uri_or_path || !*uri_or_path) return;
  if (g_str_has_prefix(uri_or_path, "file:")) {
    gchar* file = g_filename_from_uri(uri_or_path, nullptr, nullptr);
    if (file) give_user_mode(file, shell.user_umask);
    g_free(file);
  } else {
    give_user_mode(uri_or_path, shell.user_umask);
  }
}

void create_web_view(Shell& shell) {
  // The page's own storage (recent receipts, parked carts, its SQLite files)
  // is the user's alone, as the data root is: the folders are made private
  // before the web view's processes start, and those processes (which write
  // every file in them) inherit a mask that leaves files 0600.
  shell.user_umask = ::umask(kPrivateUmask);
  const std::string data_dir = user_dir(g_get_user_data_dir(), "webview");
  const std::string cache_dir = user_dir(g_get_user_cache_dir(), "webview");
  for (const std::string& dir : {data_dir, cache_dir}) {
    // A folder that cannot be made private is reported, and start-up goes on with it.
    if (auto made = make_private_folder(dir); !made)
      g_printerr("varkona: the web view's folder %s could not be made private: %s\n", dir.c_str(), made.error().c_str());
  }
  WebKitWebsiteDataManager* data = webkit_website_data_manager_new(
      "base-data-directory", data_dir.c_str(), "base-cache-directory", cache_dir.c_str(), nullptr);
  shell.web_context = webkit_web_context_new_with_website_data_manager(data);
  g_object_unref(data);
  // This model keeps WebKit's caching at its lowest, which saves memory at the cost of loading
  // resources again.
  webkit_web_context_set_cache_model(shell.web_context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);

  register_app_scheme(shell);
  connect_downloads(shell);
  if (shell.options.automation) enable_automation(shell);

  WebKitUserContentManager* ucm = webkit_user_content_manager_new();
  install_ipc_bridge(shell, ucm);

  WebKitSettings* settings = webkit_settings_new();
#ifdef VARKONA_DEVELOPER_TOOLS
  webkit_settings_set_enable_developer_extras(settings, TRUE);
#else
  webkit_settings_set_enable_developer_extras(settings, FALSE);
#endif
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  webkit_settings_set_allow_file_access_from_file_urls(settings, FALSE);
  webkit_settings_set_allow_universal_access_from_file_urls(settings, FALSE);

  // The context, the content manager and the automation flag can be given only while the view is
  // constructed, so all three must be ready by now. The view keeps its own references to the
  // settings and the manager, hence the two unrefs after it.
  shell.view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", shell.web_context,
                                            "user-content-manager", ucm, "settings", settings,
                                            "is-controlled-by-automation", shell.options.automation ? TRUE : FALSE,
                                            nullptr));
  g_object_unref(settings);
  g_object_unref(ucm);
  connect_navigation_policy(shell);
  connect_printing(shell);
}

// Needs shell.view and the icon table to be set already. The window is filled and connected here
// but not yet shown.
void create_main_window(Shell& shell) {
  const WindowConfig& cfg = shell.context.main_window;
  shell.window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWindow* w = GTK_WINDOW(shell.window);
  gtk_window_set_title(w, cfg.title);
  gtk_window_set_role(w, cfg.label);
  gtk_window_set_default_size(w, cfg.width, cfg.height);
  gtk_window_set_resizable(w, cfg.resizable);
  set_window_icons(w, *shell.context.icons);
  gtk_container_add(GTK_CONTAINER(shell.window), GTK_WIDGET(shell.view));
  if (cfg.maximized) gtk_window_maximize(w);
  // Closing the window ends the event loop; the process then exits with 0.
  g_signal_connect(shell.window, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer) { gtk_main_quit(); }), nullptr);
  // A page (or the WebDriver session) that closes the view closes the window.
  g_signal_connect(shell.view, "close",
                   G_CALLBACK(+[](WebKitWebView*, gpointer window) { gtk_widget_destroy(GTK_WIDGET(window)); }),
                   shell.window);
  // The mouse's back and forward buttons step through the page history.
  g_signal_connect(shell.view, "button-press-event", G_CALLBACK(+[](GtkWidget* widget, GdkEventButton* event, gpointer) -> gboolean {
                     WebKitWebView* view = WEBKIT_WEB_VIEW(widget);
                     if (event->button == 8) {
                       if (webkit_web_view_can_go_back(view)) webkit_web_view_go_back(view);
                       // TRUE even with no history to step through, so the page never sees these
                       // two buttons as clicks.
                       return TRUE;
                     }
                     if (event->button == 9) {
                       if (webkit_web_view_can_go_forward(view)) webkit_web_view_go_forward(view);
                       return TRUE;
                     }
                     // Every other button goes on to the web view's own handling.
                     return FALSE;
                   }),
                   nullptr);
  gtk_widget_grab_focus(GTK_WIDGET(shell.view));
}

bool view_on_app_origin(const Shell& shell) {
  // The URI is null until something has been loaded, which counts as not being on the application
  // origin.
  const gchar* uri = webkit_web_view_get_uri(shell.view);
  return uri && is_app_origin_uri(uri);
}

}  // namespace vk::shell
