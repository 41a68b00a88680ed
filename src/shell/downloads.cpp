// Page downloads (a temporary link to a Blob, a generated CSV or PDF, the
// backup archive) reach the disk through the shell: into the folder named
// by VARKONA_DOWNLOAD_DIR when it is set (tests, kiosks), otherwise to the
// place the user picks in a save dialog.
#include "shell/shell.hpp"
#include "shell_core/downloads.hpp"

namespace vk::shell {
namespace {

void set_destination_path(WebKitDownload* download, const std::string& path) {
  gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
  if (uri) {
    webkit_download_set_destination(download, uri);
    g_free(uri);
  } else {
    webkit_download_cancel(download);
  }
}

void ask_user(Shell& shell, WebKitDownload* download, const gchar* suggested) {
  GtkFileChooserNative* chooser = gtk_file_chooser_native_new(
      "Save File", GTK_WINDOW(shell.window), GTK_FILE_CHOOSER_ACTION_SAVE, "_Save", "_Cancel");
  GtkFileChooser* fc = GTK_FILE_CHOOSER(chooser);
  gtk_file_chooser_set_do_overwrite_confirmation(fc, TRUE);
  gtk_file_chooser_set_current_name(fc, safe_file_name(suggested ? suggested : "").c_str());
  if (const char* dir = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD)) gtk_file_chooser_set_current_folder(fc, dir);
  g_object_ref(download);
  g_signal_connect(chooser, "response", G_CALLBACK(+[](GtkNativeDialog* dialog, gint response, gpointer data) {
                     auto* dl = static_cast<WebKitDownload*>(data);
                     gchar* file = response == GTK_RESPONSE_ACCEPT
                                       ? gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog))
                                       : nullptr;
                     if (file) {
                       // The user has confirmed replacing an existing file.
                       webkit_download_set_allow_overwrite(dl, TRUE);
                       set_destination_path(dl, file);
                       g_free(file);
                     } else {
                       webkit_download_cancel(dl);
                     }
                     g_object_unref(dl);
                     g_object_unref(dialog);
                   }),
                   download);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(chooser));
}

gboolean decide_destination(WebKitDownload* download, gchar* suggested, gpointer data) {
  auto& shell = *static_cast<Shell*>(data);
  if (shell.options.download_dir) {
    std::error_code ec;
    std::filesystem::create_directories(*shell.options.download_dir, ec);
    set_destination_path(download, unique_download_path(*shell.options.download_dir, suggested ? suggested : "")
                                       .string());
    return TRUE;
  }
  ask_user(shell, download, suggested);
  return TRUE;  // answered asynchronously by the dialog
}

}  // namespace

void connect_downloads(Shell& shell) {
  g_signal_connect(shell.web_context, "download-started",
                   G_CALLBACK(+[](WebKitWebContext*, WebKitDownload* download, gpointer data) {
                     g_signal_connect(download, "decide-destination", G_CALLBACK(decide_destination), data);
                     // The web view's processes write under the program's private mask; the
                     // file the user asked for gets the user's usual mode.
                     g_signal_connect(download, "finished", G_CALLBACK(+[](WebKitDownload* dl, gpointer data) {
                                        give_user_mode_at(*static_cast<Shell*>(data), webkit_download_get_destination(dl));
                                      }),
                                      data);
                   }),
                   &shell);
}

}  // namespace vk::shell
