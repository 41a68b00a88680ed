// The granted window and web view operations: questions about the main
// window, toggling maximisation and (in developer builds only) the
// inspector. Nothing here moves, resizes, retitles, hides or closes a window.
#include <string>

#include "json/json.hpp"
#include "shell/shell.hpp"

namespace vk::shell {
namespace {

using bridge::Answer;

// Answers the page's window and web view requests by reading the live GTK state and wrapping it as
// JSON text. run_window_operation picks the facility, then the operation, and the small helpers
// shape booleans, sizes, positions and monitors into replies. GTK measures in logical pixels while
// the page is given device pixels, so lengths are multiplied by the scale factor on the way out
// and divided by it on the way in. A request that matches no branch falls through to the rejection
// at the end.
Answer boolean(bool b) { return Answer::reply(b ? "true" : "false"); }

// Expects device pixels: callers multiply by the scale before they call, and position_of works the
// same way.
Answer size_of(int w, int h) {
  json::object o;
  o["width"] = w;
  o["height"] = h;
  return Answer::reply(json::record_text(o));
}

Answer position_of(int x, int y) {
  json::object o;
  o["x"] = x;
  o["y"] = y;
  return Answer::reply(json::record_text(o));
}

// Before the widget is realised it has no GDK window; the empty state then reads as neither
// fullscreen nor minimised.
GdkWindowState window_state(GtkWidget* w) {
  GdkWindow* gw = gtk_widget_get_window(w);
  return gw ? gdk_window_get_state(gw) : static_cast<GdkWindowState>(0);
}

// A null monitor becomes JSON null, so callers can pass on whatever GDK returned. Geometry is
// scaled by the monitor's own factor: 1920 by 1080 at scale 2 is reported as 3840 by 2160.
json::value monitor_value(GdkMonitor* m) {
  if (!m) return nullptr;
  GdkRectangle r;
  gdk_monitor_get_geometry(m, &r);
  int scale = gdk_monitor_get_scale_factor(m);
  json::object o;
  const char* model = gdk_monitor_get_model(m);
  // GDK may know no model for a monitor, and the name is then null.
  o["name"] = model ? json::value(model) : json::value(nullptr);
  json::object size;
  size["width"] = r.width * scale;
  size["height"] = r.height * scale;
  o["size"] = size;
  json::object pos;
  pos["x"] = r.x * scale;
  pos["y"] = r.y * scale;
  o["position"] = pos;
  o["scaleFactor"] = static_cast<double>(scale);
  return o;
}

// A monitor is an object and goes through record_text; the null of a missing monitor takes the
// other branch.
std::string text_of(const json::value& v) { return v.is_object() ? json::record_text(v.get_object()) : json::to_text(v); }

Answer monitor(GdkMonitor* m) { return Answer::reply(text_of(monitor_value(m))); }

}  // namespace

// The main window and the view must exist, since both are used without a check. Only
// monitor_from_point reads args.
Answer run_window_operation(Shell& shell, const std::string& facility, const std::string& op, const json::value& args) {
  GtkWidget* w = shell.window;
  GtkWindow* win = GTK_WINDOW(w);
  int scale = gtk_widget_get_scale_factor(w);
  GdkDisplay* display = gtk_widget_get_display(w);
  GdkWindow* gdk_window = gtk_widget_get_window(w);

  if (facility == "webview") {
    if (op == "get_all_webviews") return Answer::reply(R"([{"windowLabel":"main","label":"main"}])");
    // The view is the window's only child, and its position is given as the window's corner.
    if (op == "webview_position") return position_of(0, 0);
    if (op == "webview_size") {
      GtkAllocation a;
      gtk_widget_get_allocation(GTK_WIDGET(shell.view), &a);
      // An allocation of 800 by 600 at scale 2 is answered as 1600 by 1200.
      return size_of(a.width * scale, a.height * scale);
    }
    if (op == "print") {
      print_page(shell);
      return Answer::reply("null");
    }
    if (op == "internal_toggle_devtools") {
#ifdef VARKONA_DEVELOPER_TOOLS
      WebKitWebInspector* inspector = webkit_web_view_get_inspector(shell.view);
      if (webkit_web_inspector_get_attached_height(inspector) > 0) webkit_web_inspector_close(inspector);
      else webkit_web_inspector_show(inspector);
#endif
      return Answer::reply("null");  // released builds have no developer tools
    }
  } else if (facility == "window") {
    GdkWindowState st = window_state(w);
    if (op == "get_all_windows") return Answer::reply(R"(["main"])");
    if (op == "scale_factor") return Answer::reply(json::number_text(static_cast<double>(scale)));
    if (op == "inner_size" || op == "outer_size") {
      int width = 0, height = 0;
      // The outer size is that of the GDK frame; without a GDK window it falls back to the size
      // GTK holds for the window.
      if (op == "outer_size" && gdk_window) {
        GdkRectangle r;
        gdk_window_get_frame_extents(gdk_window, &r);
        width = r.width;
        height = r.height;
      } else {
        gtk_window_get_size(win, &width, &height);
      }
      return size_of(width * scale, height * scale);
    }
    if (op == "inner_position" || op == "outer_position") {
      // Both positions stay at 0, 0 while there is no GDK window to ask.
      int x = 0, y = 0;
      if (gdk_window) {
        if (op == "outer_position") {
          GdkRectangle r;
          gdk_window_get_frame_extents(gdk_window, &r);
          x = r.x;
          y = r.y;
        } else {
          gdk_window_get_origin(gdk_window, &x, &y);
        }
      }
      return position_of(x * scale, y * scale);
    }
    // The mask leaves a single bit of the state, and the conversion to bool makes any nonzero
    // value true.
    if (op == "is_fullscreen") return boolean(st & GDK_WINDOW_STATE_FULLSCREEN);
    if (op == "is_minimized") return boolean(st & GDK_WINDOW_STATE_ICONIFIED);
    if (op == "is_maximized") return boolean(gtk_window_is_maximized(win));
    if (op == "is_focused") return boolean(gtk_window_is_active(win));
    if (op == "is_decorated") return boolean(gtk_window_get_decorated(win));
    // Maximisable follows resizable, the same condition internal_toggle_maximize checks before it
    // acts.
    if (op == "is_resizable" || op == "is_maximizable") return boolean(gtk_window_get_resizable(win));
    if (op == "is_minimizable") return boolean(true);
    if (op == "is_closable") return boolean(gtk_window_get_deletable(win));
    if (op == "is_visible") return boolean(gtk_widget_get_visible(w));
    if (op == "is_enabled") return boolean(gtk_widget_is_sensitive(w));
    // Taken from the shell's own flag, not asked of the window system.
    if (op == "is_always_on_top") return boolean(shell.always_on_top);
    // An unset title is null in GTK and is answered as an empty JSON string.
    if (op == "title") return Answer::reply(json::quote(gtk_window_get_title(win) ? gtk_window_get_title(win) : ""));
    if (op == "theme") {
      gboolean dark = FALSE;
      // This reads the preference for a dark variant, not the name of the theme. The reply is
      // JSON, so the word carries its own quotes.
      g_object_get(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", &dark, nullptr);
      return Answer::reply(dark ? "\"dark\"" : "\"light\"");
    }
    if (op == "current_monitor")
      return monitor(gdk_window ? gdk_display_get_monitor_at_window(display, gdk_window) : nullptr);
    // A display may have no primary monitor, and the answer is then null.
    if (op == "primary_monitor") return monitor(gdk_display_get_primary_monitor(display));
    if (op == "monitor_from_point") {
      const auto* x = json::find(args, "x");
      const auto* y = json::find(args, "y");
      if (!x || !y || !x->is_number() || !y->is_number()) return Answer::reject("invalid args `x` for command `monitor_from_point`");
      // The page's device pixels go back to logical ones, with any fraction cut off: 3001 at scale
      // 2 becomes 1500. For a point outside every monitor GDK picks one close by.
      int px = static_cast<int>(x->to_number<double>() / scale), py = static_cast<int>(y->to_number<double>() / scale);
      return monitor(gdk_display_get_monitor_at_point(display, px, py));
    }
    if (op == "available_monitors") {
      json::array list;
      for (int i = 0, n = gdk_display_get_n_monitors(display); i < n; ++i)
        list.push_back(monitor_value(gdk_display_get_monitor(display, i)));
      return Answer::reply(json::to_text(list));
    }
    if (op == "cursor_position") {
      // The zeros remain as the answer when the display has no seat or the seat has no pointer.
      int x = 0, y = 0;
      if (GdkSeat* seat = gdk_display_get_default_seat(display)) {
        if (GdkDevice* pointer = gdk_seat_get_pointer(seat)) gdk_device_get_position(pointer, nullptr, &x, &y);
      }
      return position_of(x * scale, y * scale);
    }
    if (op == "internal_toggle_maximize") {
      // A window that cannot be resized is left as it is, and the page still gets the plain null
      // reply.
      if (gtk_window_get_resizable(win)) {
        if (gtk_window_is_maximized(win)) gtk_window_unmaximize(win);
        else gtk_window_maximize(win);
      }
      return Answer::reply("null");
    }
  }
  // Reached for an unknown facility as well as an unknown operation. The text names the request in
  // full, so closing the window, say, is refused with plugin:window|close at its end.
  return Answer::reject("shell operation not available: plugin:" + facility + "|" + op);
}

}  // namespace vk::shell
