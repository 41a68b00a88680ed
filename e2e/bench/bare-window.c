/* A bare WebKitGTK window showing a small page, for the start-up benchmark:
 * the same engine without the app. Once the page has loaded it prints one
 * JSON line of page timings; at each line read from standard input, another
 * with the mean echo round trip through a script message handler with
 * reply. It stays open until it is ended. */
#include <gtk/gtk.h>
#include <stdio.h>
#include <webkit2/webkit2.h>

static const char *PAGE =
    "<!doctype html><html><head><meta charset=utf-8><title>bare</title></head>"
    "<body style='font-family:sans-serif'><h1>Bare window</h1><p>A small page.</p></body></html>";

static const char *PAGE_PROBE =
    "await new Promise((r) => setTimeout(r, 500));"
    "const paint = performance.getEntriesByType('paint');"
    "const fcp = paint.find((e) => e.name === 'first-contentful-paint') || paint[0];"
    "const nav = performance.getEntriesByType('navigation')[0];"
    "return JSON.stringify({ origin: performance.timeOrigin, paint: fcp ? fcp.startTime : null,"
    "  dcl: nav ? nav.domContentLoadedEventEnd : null });";

/* The same message the app's bridge posts; every answer must be an echo of it. */
static const char *IPC_PROBE =
    "const h = window.webkit.messageHandlers.bench;"
    "const message = { cmd: 'health_check', args: '{}' };"
    "const echo = await h.postMessage(message);"
    "if (!echo || echo.cmd !== message.cmd || echo.args !== message.args) return JSON.stringify({ error: 'bad echo: ' + JSON.stringify(echo) });"
    "for (let i = 0; i < 200; i++) await h.postMessage(message);"
    "const n = 1000; let t = performance.now();"
    "for (let i = 0; i < n; i++) await h.postMessage(message);"
    "return JSON.stringify({ ipc: (performance.now() - t) / n });";

/* On the 4.1 API the reply signal hands over the message as a JSCValue. The
 * echo goes back through its JSON text, as the app's answers do. */
static gboolean on_message(WebKitUserContentManager *ucm, JSCValue *message, WebKitScriptMessageReply *reply,
                           gpointer data) {
  (void)ucm;
  (void)data;
  char *text = jsc_value_to_json(message, 0);
  JSCValue *echo = jsc_value_new_from_json(jsc_value_get_context(message), text ? text : "null");
  g_free(text);
  webkit_script_message_reply_return_value(reply, echo);
  g_object_unref(echo);
  return TRUE;
}

static void on_probe(GObject *source, GAsyncResult *res, gpointer data) {
  (void)data;
  GError *error = NULL;
  JSCValue *value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), res, &error);
  if (!value) {
    fprintf(stdout, "{\"error\":\"%s\"}\n", error ? error->message : "probe failed");
  } else {
    char *text = jsc_value_to_string(value);
    fprintf(stdout, "%s\n", text);
    g_free(text);
    g_object_unref(value);
  }
  fflush(stdout);
}

static void run(WebKitWebView *view, const char *script) {
  webkit_web_view_call_async_javascript_function(view, script, -1, NULL, NULL, NULL, NULL, on_probe, NULL);
}

static gboolean on_stdin(GIOChannel *channel, GIOCondition condition, gpointer view) {
  gchar *line = NULL;
  if ((condition & G_IO_IN) && g_io_channel_read_line(channel, &line, NULL, NULL, NULL) == G_IO_STATUS_NORMAL) {
    g_free(line);
    run(WEBKIT_WEB_VIEW(view), IPC_PROBE);
    return G_SOURCE_CONTINUE;
  }
  return G_SOURCE_REMOVE;
}

static void on_load(WebKitWebView *view, WebKitLoadEvent event, gpointer data) {
  (void)data;
  if (event == WEBKIT_LOAD_FINISHED) run(view, PAGE_PROBE);
}

int main(int argc, char **argv) {
  gtk_init(&argc, &argv);
  WebKitUserContentManager *ucm = webkit_user_content_manager_new();
  g_signal_connect(ucm, "script-message-with-reply-received::bench", G_CALLBACK(on_message), NULL);
  webkit_user_content_manager_register_script_message_handler_with_reply(ucm, "bench", NULL);
  WebKitWebContext *ctx = webkit_web_context_new_ephemeral();
  GtkWidget *view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", ctx, "user-content-manager", ucm, NULL));
  GtkWidget *window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1280, 800);
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load), NULL);
  GIOChannel *input = g_io_channel_unix_new(0);
  g_io_add_watch(input, G_IO_IN | G_IO_HUP | G_IO_ERR, on_stdin, view);
  g_io_channel_unref(input);
  webkit_web_view_load_html(WEBKIT_WEB_VIEW(view), PAGE, "http://localhost/");
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
