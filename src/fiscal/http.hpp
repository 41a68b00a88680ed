// One HTTPS request on libcurl, with a fresh handle every time (no
// connection is reused between requests). The service's certificate and host
// name are always verified, against the system's roots plus the authorities
// of VARKONA_FDMS_CA_FILE; only https is spoken and redirects are not
// followed. A client identity (mutual TLS) is handed to the TLS stack from
// memory and never written to a file.
//
// Time-outs: the reply (connection, TLS and the status line with headers)
// must arrive within the time-out; the body then has a time-out of its own,
// and a body that fails or times out is read as the empty text.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vk::fiscal {

struct ClientIdentity {
  std::string certificate_pem;  // one or more certificate blocks
  std::string private_key_pem;  // one key block, unencrypted
};

struct HttpRequest {
  bool post = false;  // else GET
  std::string url;
  std::vector<std::pair<std::string, std::string>> headers;  // an empty value is sent empty
  std::optional<std::string> json_body;                       // sent with the JSON content type
  const ClientIdentity* identity = nullptr;
  std::chrono::milliseconds timeout{30000};
};

enum class HttpFailureKind {
  BuildFailed,  // the client could not be made (handle, trusted authorities)
  TimedOut,     // no reply within the time-out
  Unreachable,  // refused, host not found, reset, network down
  Other,        // any other failure to send or receive (TLS verification included)
};

struct HttpFailure {
  HttpFailureKind kind = HttpFailureKind::Other;
  std::string detail;  // the transport's own words, for diagnosis only
};

struct HttpReply {
  long status = 0;
  std::string body;  // UTF-8, invalid sequences replaced
};

struct HttpResult {
  std::optional<HttpReply> reply;
  HttpFailure failure;  // meaningful only without a reply
};

HttpResult http_send(const HttpRequest& request);

}  // namespace vk::fiscal
