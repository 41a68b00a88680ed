// The application origin: app://localhost/... answered from the embedded
// file table, decompressed afresh for every request. Paths under /api/ go to
// the back end's endpoint handler on the command thread (so they queue with
// the commands), when one is built in; otherwise they are served like any
// other path.
#include <libsoup/soup.h>

#include <string>

#include "shell/api_route.hpp"
#include "shell/shell.hpp"
#include "shell_core/assets.hpp"
#include "shell_core/identity.hpp"

namespace vk::shell {
namespace {

// Runs on the main thread, where WebKit's objects are used. g_bytes_new copies the body, so the
// answer may be destroyed as soon as this returns, even if WebKit has yet to read the stream.
void finish(WebKitURISchemeRequest* request, const HttpAnswer& a) {
  GBytes* bytes = g_bytes_new(a.body.data(), a.body.size());
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(a.body.size()));
  webkit_uri_scheme_response_set_status(response, static_cast<guint>(a.status), nullptr);
  webkit_uri_scheme_response_set_content_type(response, a.content_type.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  for (const auto& [name, value] : a.headers) soup_message_headers_append(headers, name.c_str(), value.c_str());
  webkit_uri_scheme_response_set_http_headers(response, headers);  // takes ownership
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

// Reads in blocks of up to 16384 bytes until the stream gives nothing more; a request without a
// body yields an empty string. The reads are synchronous, so the calling thread waits for them.
std::string request_body(WebKitURISchemeRequest* request) {
  std::string body;
  GInputStream* in = webkit_uri_scheme_request_get_http_body(request);
  if (!in) return body;
  char buf[16384];
  for (;;) {
    gssize n = g_input_stream_read(in, buf, sizeof buf, nullptr, nullptr);
    if (n <= 0) break;
    body.append(buf, static_cast<std::size_t>(n));
  }
  g_object_unref(in);
  return body;
}

// Carries one answer from the command thread to the main loop. It holds a reference on the
// request, which the idle callback drops before deleting the struct.
struct PendingApi {
  WebKitURISchemeRequest* request;
  HttpAnswer answer;
};

void on_request(WebKitURISchemeRequest* request, gpointer data) {
  auto& shell = *static_cast<Shell*>(data);
  const gchar* uri = webkit_uri_scheme_request_get_uri(request);
  std::string path = request_path(uri ? uri : "", kOrigin);
  // The prefix must include the last slash: /api/x goes to the back end, /api does not. While no
  // worker exists yet, such paths are looked up in the embedded files.
  if (api_route_available() && path.rfind("/api/", 0) == 0 && shell.worker) {
    const gchar* method = webkit_uri_scheme_request_get_http_method(request);
    auto* pending = new PendingApi{WEBKIT_URI_SCHEME_REQUEST(g_object_ref(request)), {}};
    // Method, body and address are copied into the task, so the command thread does not read from
    // the WebKit request.
    std::string m = method ? method : "GET";
    std::string body = request_body(request);
    std::string embedded_uri = uri ? uri : "";
    shell.worker->post([&shell, pending, m, path, body, embedded_uri] {
      auto answer = route_api_request(shell.states, m, path, body);
      pending->answer =
          answer ? std::move(*answer) : serve_embedded_file(*shell.context.files, embedded_uri, kOrigin);
      // WebKit is not thread-safe, so the answer returns to the main loop to be sent; from here on
      // pending belongs to the callback.
      g_idle_add_full(
          G_PRIORITY_DEFAULT,
          +[](gpointer p) -> gboolean {
            auto* done = static_cast<PendingApi*>(p);
            finish(done->request, done->answer);
            g_object_unref(done->request);
            delete done;
            return G_SOURCE_REMOVE;
          },
          pending, nullptr);
    });
    return;
  }
  finish(request, serve_embedded_file(*shell.context.files, uri ? uri : "", kOrigin));
}

}  // namespace

// Has to run before the first page is loaded from the scheme. Marked secure, its pages are treated
// like https ones; CORS-enabled, it can be the target of cross-origin requests.
void register_app_scheme(Shell& shell) {
  webkit_web_context_register_uri_scheme(shell.web_context, kScheme, on_request, &shell, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(shell.web_context);
  webkit_security_manager_register_uri_scheme_as_secure(security, kScheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kScheme);
}

}  // namespace vk::shell
