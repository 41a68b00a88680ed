// varkona: the desktop program. Start-up in order: --help and --version
// (answered without a display), the window system, the hand-over to a
// window open on the same data root (single_instance.cpp), the command
// table, the application context (on its own 8 MiB thread), the main window
// (the first screen's collections are read ahead meanwhile), the set-up
// step (after the window has appeared and before the page can call any
// command), then the event loop until the window closes, and the end
// (exit.cpp).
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
constexpr int kUsageStatus = 2;

const char* program_name(const char* argv0) {
  const char* slash = std::strrchr(argv0, '/');
  return slash ? slash + 1 : argv0;
}

void print_usage(std::FILE* out, const char* argv0) {
  std::fprintf(out, "usage: %s [--automation] [--startup-probe]\n       %s --help | --version\n", argv0, argv0);
}

void print_help(const char* argv0) {
  std::printf("%s %s\n%s.\n\n", kProductName, kVersion, kDescription);
  print_usage(stdout, program_name(argv0));
  std::printf(
      "\n"
      "  --automation     let a WebDriver session (WebKitWebDriver) drive the window\n"
      "  --startup-probe  print the start-up timings on standard output\n"
      "  --help           print this help and exit\n"
      "  --version        print the name and version and exit\n"
      "\n"
      "The records live under one data root: $VELK_DATA_DIR, else\n"
      "$XDG_DATA_HOME/%s, else ~/.local/share/%s.\n"
      "A launch on a data root whose window is open brings that window to the\n"
      "front and exits.\n",
      kIdentifier, kIdentifier);
}

// --help and --version answer before anything else, with or without a display.
void answer_help_or_version(int argc, char** argv) {
  bool help = false;
  bool version = false;
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    help = help || a == "--help";
    version = version || a == "--version";
  }
  if (help) print_help(argv[0]);
  else if (version) std::printf("%s %s\n", kProductName, kVersion);
  else return;
  std::fflush(stdout);
  std::exit(std::ferror(stdout) ? 1 : 0);
}

Options parse_options(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    if (a == "--automation") {
      o.automation = true;
    } else if (a == "--startup-probe") {
      o.startup_probe = true;
    } else {
      print_usage(stderr, argv[0]);
      std::exit(kUsageStatus);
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
  answer_help_or_version(argc, argv);
  // The window system takes the launcher's startup notification out of the environment.
  const LaunchTokens tokens = launch_tokens_from_environment();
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
  // A window open on this data root already takes the launch over.
  if (hand_over_to_open_window(shell, tokens)) return 0;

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
  present_on_later_launches(shell);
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
