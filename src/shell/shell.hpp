// The running desktop shell: one window, one web view, the command thread,
// the fold thread and the shared states the commands bind. Everything here
// lives on the GTK main thread except the two threads' jobs, which touch
// only the registry, the states and their own copies of a call.
#pragma once

#include <sys/types.h>
#include <webkit2/webkit2.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "bridge/registry.hpp"
#include "shell/app_context.hpp"
#include "shell_core/reply_shelf.hpp"
#include "shell_core/worker.hpp"

namespace vk::shell {

struct Options {
  bool automation = false;  // --automation: WebDriver may drive the window
  bool startup_probe = false;  // --startup-probe: print start-up timings (the benchmark)
  std::optional<std::filesystem::path> download_dir;  // VARKONA_DOWNLOAD_DIR
  std::optional<std::filesystem::path> print_dir;     // VARKONA_PRINT_DIR
};

// What the launcher gave for its startup notification, read before the
// window system takes it out of the environment.
struct LaunchTokens {
  std::string startup_id;        // DESKTOP_STARTUP_ID
  std::string activation_token;  // XDG_ACTIVATION_TOKEN
};

struct Shell {
  AppContext context;
  Options options;
  bridge::Registry registry;
  bridge::States states;
  std::unique_ptr<CommandWorker> worker;
  std::unique_ptr<CommandWorker> folder;  // folds the log, one fold at a time
  ReplyShelf replies;  // large replies until the page fetches them

  GtkWidget* window = nullptr;
  WebKitWebView* view = nullptr;
  WebKitWebContext* web_context = nullptr;
  GApplication* instance = nullptr;  // this data root's name on the session bus
  bool always_on_top = false;
  // The user's own creation mask; the program itself runs under
  // kPrivateUmask once the web view is made.
  mode_t user_umask = 022;
};

// A file the user asked for (a download, a printed PDF) at `uri_or_path`
// gets the mode the user's own creation mask gives.
void give_user_mode_at(const Shell& shell, const char* uri_or_path);

LaunchTokens launch_tokens_from_environment();
// Registers the launch under its data root's application id. True when a
// program on the same data root is running already: it was asked to bring
// its window to the front (with the launcher's tokens), and this process
// ends with status 0. False when this launch is the data root's window, or
// when there is no session bus to register on.
bool hand_over_to_open_window(Shell& shell, const LaunchTokens& tokens);
// Once the main window exists: later launches on this data root present it;
// when it closes, the name is given up.
void present_on_later_launches(Shell& shell);

// The web context with the app scheme, the downloads and, with --automation,
// the WebDriver hooks; then the view with the bridge script and handler.
void create_web_view(Shell& shell);
// The main window around the view: title, icon, restored size, maximised.
void create_main_window(Shell& shell);

// Handlers, by concern.
void register_app_scheme(Shell& shell);
void install_ipc_bridge(Shell& shell, WebKitUserContentManager* ucm);
void connect_downloads(Shell& shell);
void enable_automation(Shell& shell);
void connect_navigation_policy(Shell& shell);
void connect_printing(Shell& shell);
void connect_startup_probe(Shell& shell);
// Prints the page: the print dialog, or straight to a PDF in VARKONA_PRINT_DIR.
void print_page(Shell& shell);
// After a command: once the data root's write-ahead log has grown past its
// fold size, it is folded into its files as soon as the command thread is
// free.
void fold_log_when_idle(Shell& shell);

// Once the window has closed: lets a running command finish its write (up
// to 5 s) and a running fold end (up to 1 s), folds a log past its fold size
// (bridge::fold_at_exit), flushes the standard streams and ends the process
// with status 0 without freeing what it holds. Gives 0 for main to return
// only in a build whose leak check wants the destructors run.
int end_after_close(Shell& shell);

// Window and web view operations of the page ("plugin:window|...").
bridge::Answer run_window_operation(Shell& shell, const std::string& facility, const std::string& operation,
                                    const json::value& args);

// Whether the view currently shows a page of the application origin.
bool view_on_app_origin(const Shell& shell);

}  // namespace vk::shell
