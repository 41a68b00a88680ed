// The page's print requests (window.print()): the print dialog for a person,
// or, when VARKONA_PRINT_DIR is set, the page printed straight to a PDF file
// in that folder with no dialog (tests, and users who want files).
#include <chrono>
#include <string>

#include "shell/shell.hpp"
#include "shell_core/downloads.hpp"

namespace vk::shell {

namespace {

gboolean on_print(WebKitWebView*, WebKitPrintOperation* operation, gpointer data) {
  auto& shell = *static_cast<Shell*>(data);
  if (!shell.options.print_dir) return FALSE;  // WebKit shows its print dialog
  std::error_code ec;
  std::filesystem::create_directories(*shell.options.print_dir, ec);
  const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(
                          std::chrono::system_clock::now().time_since_epoch())
                          .count();
  const auto path = unique_download_path(*shell.options.print_dir, "print-" + std::to_string(millis) + ".pdf");
  gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
  if (!uri) return TRUE;  // nowhere to write: the request is dropped rather than shown
  GtkPrintSettings* settings = gtk_print_settings_new();
  gtk_print_settings_set_printer(settings, "Print to File");
  gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
  gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_URI, uri);
  g_free(uri);
  webkit_print_operation_set_print_settings(operation, settings);
  g_object_unref(settings);
  webkit_print_operation_print(operation);
  return TRUE;
}

}  // namespace

void connect_printing(Shell& shell) { g_signal_connect(shell.view, "print", G_CALLBACK(on_print), &shell); }

}  // namespace vk::shell
