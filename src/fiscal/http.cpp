/*
 * Sends one request through libcurl and sorts the outcome into a reply or a kind of failure.
 * http_send loads the extra authorities, builds the header list, sets the options and runs the
 * transfer, while callbacks collect the body, note when the headers end and enforce the two
 * time-outs. They share one Transfer on http_send's stack, which the code after the transfer reads
 * to tell a missing reply from a broken body.
 */
#include "fiscal/http.hpp"

#include <cerrno>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>

#include <curl/curl.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include "core/unicode.hpp"
#include "fiscal/config.hpp"

namespace vk::fiscal {

namespace {

using Clock = std::chrono::steady_clock;

struct CurlDeleter {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct SlistDeleter {
  void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};
struct X509ListDeleter {
  void operator()(STACK_OF(X509) * s) const { sk_X509_pop_free(s, X509_free); }
};
using X509List = std::unique_ptr<STACK_OF(X509), X509ListDeleter>;

// libcurl's global set-up must come before the first handle; call_once makes threads that arrive
// together wait until it is done.
void global_init() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The extra trusted authorities: none when the variable is unset; a file
// that cannot be read or holds no certificate fails the client.
bool load_extra_authorities(X509List& out) {
  // The list exists even when no file is configured, so the caller can take its count, zero,
  // without a special case.
  out.reset(sk_X509_new_null());
  auto path = fdms_ca_file();
  if (!path) return true;
  std::ifstream in(*path, std::ios::binary);
  if (!in) return false;
  std::stringstream buf;
  buf << in.rdbuf();
  std::string pem = buf.str();
  BIO* bio = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
  if (!bio) return false;
  while (X509* cert = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr)) sk_X509_push(out.get(), cert);
  BIO_free(bio);
  // The reading loop ends on a failed read, which leaves an entry in OpenSSL's error queue; a
  // later TLS call on this thread could mistake it for its own.
  ERR_clear_error();
  return sk_X509_num(out.get()) > 0;
}

// libcurl calls this once its own TLS context is set up. The store takes its own reference to each
// certificate, so the caller's list keeps and later frees its own.
CURLcode add_authorities(CURL*, void* ssl_ctx, void* user) {
  auto* cas = static_cast<STACK_OF(X509)*>(user);
  X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(ssl_ctx));
  for (int i = 0; i < sk_X509_num(cas); ++i) X509_STORE_add_cert(store, sk_X509_value(cas, i));
  ERR_clear_error();  // an authority already present is not a fault
  return CURLE_OK;
}

struct Transfer {
  CURL* curl = nullptr;
  std::string body;
  Clock::time_point start;
  std::optional<Clock::time_point> headers_done;
  std::chrono::milliseconds timeout{};
  bool reply_timed_out = false;
  bool body_timed_out = false;
};

// Returning any other count than the one received would make libcurl abort the transfer.
size_t on_body(char* data, size_t size, size_t count, void* user) {
  static_cast<Transfer*>(user)->body.append(data, size * count);
  return size * count;
}

// The blank line after the headers of a final (not 1xx) answer starts the
// body's own time-out.
size_t on_header(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  // libcurl passes one header line per call, not null-terminated, so the length has to come from
  // the arguments.
  std::string_view line(data, size * count);
  if (line == "\r\n" || line == "\n") {
    long code = 0;
    curl_easy_getinfo(t->curl, CURLINFO_RESPONSE_CODE, &code);
    if (code >= 200) t->headers_done = Clock::now();
  }
  return size * count;
}

// A non-zero return aborts the transfer. With a 30 s time-out and headers complete after 12 s, the
// body may run until 42 s. libcurl calls this about once a second when idle, so an abort can come
// slightly late.
int on_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* t = static_cast<Transfer*>(user);
  const auto now = Clock::now();
  if (!t->headers_done) {
    if (now - t->start >= t->timeout) {
      t->reply_timed_out = true;
      return 1;
    }
  } else if (now - *t->headers_done >= t->timeout) {
    t->body_timed_out = true;
    return 1;
  }
  return 0;
}

bool network_errno(long e) {
  switch (e) {
    case ECONNREFUSED:
    case ECONNRESET:
    case ECONNABORTED:
    case ETIMEDOUT:
    case EHOSTUNREACH:
    case EHOSTDOWN:
    case ENETUNREACH:
    case ENETDOWN:
    case ENETRESET:
    case ENOTCONN:
    case EPIPE:
      return true;
    default:
      return false;
  }
}

// The system error decides only for codes that do not settle the matter themselves: a failed TLS
// handshake with ECONNRESET is Unreachable, one with no system error is Other.
HttpFailureKind classify(CURLcode code, long os_errno) {
  switch (code) {
    case CURLE_OPERATION_TIMEDOUT:
      return HttpFailureKind::TimedOut;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
      return HttpFailureKind::Unreachable;
    default:
      // A TLS handshake cut by the network is unreachable; one that fails on
      // a certificate is not.
      return network_errno(os_errno) ? HttpFailureKind::Unreachable : HttpFailureKind::Other;
  }
}

// A line break would let a value start a header of its own, and a zero byte would cut the line
// short when it is passed on as a C string.
bool safe_header_text(std::string_view s) {
  for (char c : s)
    if (c == '\r' || c == '\n' || c == '\0') return false;
  return true;
}

HttpResult failed(HttpFailureKind kind, std::string detail) {
  HttpResult r;
  r.failure = {kind, std::move(detail)};
  return r;
}

void set_blob(CURL* curl, CURLoption option, const std::string& text) {
  curl_blob blob{};
  blob.data = const_cast<char*>(text.data());
  blob.len = text.size();
  // libcurl takes its own copy, so the text need not outlive this call.
  blob.flags = CURL_BLOB_COPY;
  curl_easy_setopt(curl, option, &blob);
}

}  // namespace

// Any final HTTP status, 503 included, comes back as a reply; a failure means that no usable
// answer arrived.
HttpResult http_send(const HttpRequest& request) {
  global_init();
  // Declared before the handle and so destroyed after it, because the handle keeps a raw pointer
  // to this list.
  X509List authorities;
  if (!load_extra_authorities(authorities)) return failed(HttpFailureKind::BuildFailed, "trusted authorities");
  std::unique_ptr<CURL, CurlDeleter> handle(curl_easy_init());
  if (!handle) return failed(HttpFailureKind::BuildFailed, "curl handle");
  CURL* curl = handle.get();

  std::vector<std::string> lines;
  for (const auto& [name, value] : request.headers) {
    if (!safe_header_text(name) || !safe_header_text(value))
      return failed(HttpFailureKind::Other, "header value holds a line break");
    // "Name;" is curl's way of sending a header with an empty value.
    lines.push_back(value.empty() ? name + ";" : name + ": " + value);
  }
  if (request.json_body) lines.push_back("Content-Type: application/json");
  // A name without a value removes the header. Otherwise libcurl may add "Expect: 100-continue" to
  // a larger POST and wait for an interim answer.
  lines.push_back("Expect:");
  std::unique_ptr<curl_slist, SlistDeleter> headers;
  for (const auto& line : lines) {
    curl_slist* grown = curl_slist_append(headers.get(), line.c_str());
    if (!grown) return failed(HttpFailureKind::BuildFailed, "header list");
    // Appending to a list that is not empty returns the same head, so ownership is let go first;
    // reset alone would free the list it is about to hold. After a failed append the old list is
    // still owned and gets freed.
    headers.release();
    headers.reset(grown);
  }

  Transfer t;
  t.curl = curl;
  t.timeout = request.timeout;

  curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  // Keeps libcurl from using signals for time-outs, which do not suit a program with several
  // threads.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(curl, CURLOPT_CA_CACHE_TIMEOUT, 0L);
  if (sk_X509_num(authorities.get()) > 0) {
    curl_easy_setopt(curl, CURLOPT_SSL_CTX_FUNCTION, add_authorities);
    curl_easy_setopt(curl, CURLOPT_SSL_CTX_DATA, authorities.get());
  }
  if (request.identity) {
    curl_easy_setopt(curl, CURLOPT_SSLCERTTYPE, "PEM");
    set_blob(curl, CURLOPT_SSLCERT_BLOB, request.identity->certificate_pem);
    curl_easy_setopt(curl, CURLOPT_SSLKEYTYPE, "PEM");
    set_blob(curl, CURLOPT_SSLKEY_BLOB, request.identity->private_key_pem);
  }
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.get());
  if (request.post) {
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    const std::string& body = request.json_body ? *request.json_body : std::string();
    // The size has to be set before the body: COPYPOSTFIELDS copies at once and would otherwise
    // measure up to the first zero byte.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(curl, CURLOPT_COPYPOSTFIELDS, body.c_str());
  } else {
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
  }
  // With the default of 30000 ms, connecting may take 30 s and the whole transfer 2 * 30000 + 1000
  // = 61000 ms.
  const long timeout_ms = static_cast<long>(request.timeout.count());
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, timeout_ms);
  // Backstop for the reply and the body together; the two are timed apart
  // by the progress callback.
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, 2 * timeout_ms + 1000);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, on_body);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, on_header);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &t);
  // Progress reporting is off by default, and on_progress would then never run.
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, on_progress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);

  t.start = Clock::now();
  const CURLcode code = curl_easy_perform(curl);
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);

  // Once the final headers are in, the status stands even if the transfer fails later: a 200 whose
  // body stalls is returned as 200 with an empty body.
  if (code == CURLE_OK || (t.headers_done && status >= 200)) {
    HttpResult r;
    // A body that failed or ran out of time counts as empty.
    r.reply = HttpReply{status, code == CURLE_OK ? unicode::lossy(t.body) : std::string()};
    return r;
  }
  // Must come before classify: an abort by on_progress has a curl code of its own, which would
  // otherwise be sorted as Other.
  if (t.reply_timed_out) return failed(HttpFailureKind::TimedOut, "reply time-out");
  long os_errno = 0;
  curl_easy_getinfo(curl, CURLINFO_OS_ERRNO, &os_errno);
  return failed(classify(code, os_errno), curl_easy_strerror(code));
}

}  // namespace vk::fiscal
