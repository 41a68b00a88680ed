// varkona: the desktop program. Start-up in order: the command table, the
// application context (on its own 8 MiB thread), the window system, the
// main window (the first screen's collections are read ahead meanwhile),
// the set-up step (after the window has appeared and before the page can
// call any command), then the event loop until the window closes, and the
// end (exit.cpp).
#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "app/read_ahead.hpp"
#include "app/setup.hpp"
#include "shell/shell.hpp"
#include "shell_core/identity.hpp"

namespace {

using namespace vk::shell;

constexpr int kFatalStatus = 101;

Options parse_options(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    if (a == "--automation") {
      o.automation = true;
    } else if (a == "--startup-probe") {
      o.startup_probe = true;
    } else {
      std::fprintf(stderr, "usage: %s [--automation] [--startup-probe]\n", argv[0]);
      std::exit(2);
    }
  }
  if (const char* dir = std::getenv("VARKONA_DOWNLOAD_DIR"); dir && *dir) o.download_dir = std::filesystem::path(dir);
  if (const char* dir = std::getenv("VARKONA_PRINT_DIR"); dir && *dir) o.print_dir = std::filesystem::path(dir);
  return o;
}

[[noreturn]] void fail_build(const char* argv0, const char* reason) {
  std::fprintf(stderr,
               "error while building the application: %s\n"
               "The program needs a graphical display. Without one, run it under a virtual display:\n"
               "  xvfb-run -a -s \"-screen 0 1280x800x24\" %s\n",
               reason, argv0);
  std::exit(kFatalStatus);
}

void pump_events() {
  while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
}

}  // namespace

int main(int argc, char** argv) {
  // GTK's own options (--display and the like) are consumed first.
  bool have_display = gtk_init_check(&argc, &argv);
  Shell shell;
  shell.options = parse_options(argc, argv);
  // Without --automation no inspector port may be opened, whatever the environment says.
  if (!shell.options.automation) {
    g_unsetenv("WEBKIT_INSPECTOR_SERVER");
    g_unsetenv("WEBKIT_INSPECTOR_HTTP_SERVER");
  }
  g_set_prgname(kIdentifier);
  g_set_application_name(kProductName);

  vk::register_all_commands(shell.registry);
  // The first screen's collections are read while the window starts.
  if (have_display) vk::app::read_ahead_at_start(shell.registry);
  shell.context = make_app_context_on_own_thread();

  if (!have_display) {
    const char* display = std::getenv("DISPLAY");
    fail_build(argv[0], display && *display ? "cannot open the display" : "no display (DISPLAY is not set)");
  }

  create_web_view(shell);
  create_main_window(shell);
  gtk_widget_show_all(shell.window);
  pump_events();

  if (auto s = vk::app::setup(shell.states); !s) {
    std::fprintf(stderr, "Failed to setup app: error encountered during setup hook: %s\n", s.error().c_str());
    std::fflush(stderr);
    std::exit(kFatalStatus);
  }
  shell.worker = std::make_unique<CommandWorker>();
  shell.folder = std::make_unique<CommandWorker>("vk-fold");
  if (shell.options.startup_probe) connect_startup_probe(shell);
  webkit_web_view_load_uri(shell.view, shell.context.main_window.url);

  gtk_main();
  return end_after_close(shell);
}
