// The page's print requests (window.print(), or the "plugin:webview|print"
// operation): the print dialog for a person, or, when VARKONA_PRINT_DIR is
// set, the page printed straight to a PDF file in that folder with no dialog
// (tests, and users who want files).
#include <chrono>
#include <string>

#include "shell/shell.hpp"
#include "shell_core/downloads.hpp"

namespace vk::shell {

namespace {

// A PDF printed to a file gets the user's usual mode once it is written.
void connect_user_mode(Shell& shell, WebKitPrintOperation* operation) {
  g_signal_connect(operation, "finished", G_CALLBACK(+[](WebKitPrintOperation* op, gpointer data) {
                     GtkPrintSettings* s = webkit_print_operation_get_print_settings(op);
                     const char* printer = s ? gtk_print_settings_get_printer(s) : nullptr;
                     if (printer && g_strcmp0(printer, "Print to File") == 0)
                       give_user_mode_at(*static_cast<Shell*>(data), gtk_print_settings_get(s, GTK_PRINT_SETTINGS_OUTPUT_URI));
                   }),
                   &shell);
}

// Prints to a new PDF file in the print folder, without a dialog.
void print_to_folder(Shell& shell, WebKitPrintOperation* operation) {
  std::error_code ec;
  std::filesystem::create_directories(*shell.options.print_dir, ec);
  const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(
                          std::chrono::system_clock::now().time_since_epoch())
                          .count();
  const auto path = unique_download_path(*shell.options.print_dir, "print-" + std::to_string(millis) + ".pdf");
  gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
  if (!uri) {
    g_printerr("varkona: cannot print to %s\n", path.c_str());
    return;
  }
  GtkPrintSettings* settings = gtk_print_settings_new();
  gtk_print_settings_set_printer(settings, "Print to File");
  gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
  gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_URI, uri);
  g_free(uri);
  webkit_print_operation_set_print_settings(operation, settings);
  g_object_unref(settings);
  g_signal_connect(operation, "failed", G_CALLBACK(+[](WebKitPrintOperation*, GError* error, gpointer) {
                     g_printerr("varkona: printing to a file failed: %s\n", error ? error->message : "unknown error");
                   }),
                   nullptr);
  webkit_print_operation_print(operation);
}

gboolean on_print(WebKitWebView*, WebKitPrintOperation* operation, gpointer data) {
  auto& shell = *static_cast<Shell*>(data);
  connect_user_mode(shell, operation);
  if (!shell.options.print_dir) return FALSE;  // WebKit shows its print dialog
  print_to_folder(shell, operation);
  return TRUE;
}

}  // namespace

void print_page(Shell& shell) {
  WebKitPrintOperation* operation = webkit_print_operation_new(shell.view);
  connect_user_mode(shell, operation);
  // Printing runs on after the call returns: the operation is released when it has finished.
  g_signal_connect(operation, "finished", G_CALLBACK(+[](WebKitPrintOperation* op, gpointer) { g_object_unref(op); }),
                   nullptr);
  if (shell.options.print_dir) {
    print_to_folder(shell, operation);
  } else if (webkit_print_operation_run_dialog(operation, GTK_WINDOW(shell.window)) ==
             WEBKIT_PRINT_OPERATION_RESPONSE_CANCEL) {
    g_object_unref(operation);
  }
}

void connect_printing(Shell& shell) { g_signal_connect(shell.view, "print", G_CALLBACK(on_print), &shell); }

}  // namespace vk::shell
