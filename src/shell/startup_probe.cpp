// --startup-probe, for the start-up benchmark: once the first page has
// loaded and rendered, prints one JSON line on standard output with the
// page's timings (first paint, which is the static splash, and the frame
// that first draws the page's own heading); then, at each line read from standard input, the mean
// round trip of a thousand sequential health_check calls as another line.
// The benchmark measures the app this way, as it does its bare WebKitGTK
// window, with no WebDriver session attached, and reads the memory of the
// first page before the calls begin.
#include <cstdio>

#include "shell/shell.hpp"

namespace vk::shell {
namespace {

// At document start: notes the animation frame in which the first page's own
// heading is drawn with the splash gone.
constexpr const char* kPageTextWatch = R"JS((function () {
  if (window.top !== window) return;
  var watch = new MutationObserver(function () {
    var root = document.getElementById("root");
    var heading = root && root.querySelector("h1");
    if (!heading || !heading.textContent.trim() || document.getElementById("vk-splash")) return;
    watch.disconnect();
    requestAnimationFrame(function () { window.__vkPageTextAt = performance.now(); });
  });
  watch.observe(document, { childList: true, subtree: true, characterData: true });
})();)JS";

constexpr const char* kPageProbe = R"JS(
const deadline = performance.now() + 30000;
while ((document.getElementById("vk-splash") || window.__vkPageTextAt === undefined) && performance.now() < deadline)
  await new Promise((r) => setTimeout(r, 20));
await new Promise((r) => setTimeout(r, 500));
const paint = performance.getEntriesByType("paint");
const fcp = paint.find((e) => e.name === "first-contentful-paint") || paint[0];
const nav = performance.getEntriesByType("navigation")[0];
return JSON.stringify({ origin: performance.timeOrigin, paint: fcp ? fcp.startTime : null,
  dcl: nav ? nav.domContentLoadedEventEnd : null, text: window.__vkPageTextAt ?? null });
)JS";

constexpr const char* kIpcProbe = R"JS(
for (let i = 0; i < 200; i++) await window.varkona.invoke("health_check", {});
const n = 1000;
const t = performance.now();
for (let i = 0; i < n; i++) await window.varkona.invoke("health_check", {});
return JSON.stringify({ ipc: (performance.now() - t) / n });
)JS";

void print_result(GObject* source, GAsyncResult* res, gpointer) {
  GError* error = nullptr;
  JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), res, &error);
  if (!value) {
    std::printf("{\"error\":\"%s\"}\n", error ? error->message : "probe failed");
    if (error) g_error_free(error);
  } else {
    char* text = jsc_value_to_string(value);
    std::printf("%s\n", text);
    g_free(text);
    g_object_unref(value);
  }
  std::fflush(stdout);
}

void run(WebKitWebView* view, const char* script) {
  webkit_web_view_call_async_javascript_function(view, script, -1, nullptr, nullptr, nullptr, nullptr, print_result,
                                                 nullptr);
}

gboolean on_stdin(GIOChannel* channel, GIOCondition condition, gpointer view) {
  gchar* line = nullptr;
  if ((condition & G_IO_IN) && g_io_channel_read_line(channel, &line, nullptr, nullptr, nullptr) == G_IO_STATUS_NORMAL) {
    g_free(line);
    run(WEBKIT_WEB_VIEW(view), kIpcProbe);
    return G_SOURCE_CONTINUE;
  }
  return G_SOURCE_REMOVE;  // end of input
}

}  // namespace

void connect_startup_probe(Shell& shell) {
  WebKitUserScript* watch = webkit_user_script_new(kPageTextWatch, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                   WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(webkit_web_view_get_user_content_manager(shell.view), watch);
  webkit_user_script_unref(watch);
  g_signal_connect(shell.view, "load-changed", G_CALLBACK(+[](WebKitWebView* view, WebKitLoadEvent event, gpointer) {
                     static bool probed = false;
                     if (event != WEBKIT_LOAD_FINISHED || probed) return;
                     probed = true;
                     run(view, kPageProbe);
                   }),
                   nullptr);
  GIOChannel* input = g_io_channel_unix_new(0);
  g_io_add_watch(input, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR), on_stdin, shell.view);
  g_io_channel_unref(input);
}

}  // namespace vk::shell
