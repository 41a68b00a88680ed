/*
 * Builds the command replies, writes them as JSON text, and decides whether a failure means the
 * service could not be reached. The builders fill one plain value, and the writer emits the
 * optional members that are set. Recognition takes the transport's flag first and the error
 * wording second, so a failure known only by its text is still sorted.
 */
#include "fiscal/fiscal_result.hpp"

#include "core/unicode.hpp"

namespace vk::fiscal {

std::string fiscal_result_text(const FiscalResult& r) {
  json::Writer w;
  w.begin_object();
  w.key("success").boolean(r.success);
  if (r.data) w.key("data").value(*r.data);
  if (r.error) w.key("error").string(*r.error);
  if (r.skipped) w.key("skipped").boolean(*r.skipped);
  if (r.warning) w.key("warning").string(*r.warning);
  w.end_object();
  return w.take();
}

FiscalResult fiscal_success(std::optional<json::value> data, std::optional<std::string> warning) {
  FiscalResult r;
  r.success = true;
  r.data = std::move(data);
  r.warning = std::move(warning);
  return r;
}

FiscalResult fiscal_failure_result(std::string text) {
  FiscalResult r;
  r.error = std::move(text);
  return r;
}

FiscalResult offline_sale_result() {
  FiscalResult r;
  r.success = true;
  r.skipped = true;
  r.warning = kOfflineSaleWarning;
  return r;
}

namespace {

bool is_unavailable_status(std::string_view s) { return s == "500" || s == "502" || s == "503" || s == "504"; }

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

}  // namespace

bool is_offline_error(std::string_view text) {
  const std::string lower = unicode::to_lower(text);
  static constexpr std::string_view kPhrases[] = {
      "fdms request timed out", "connection refused", "connection reset", "dns error",
      "failed to lookup",       "network error",      "getaddrinfo",      "socket hang up",
      "timed out",              "not connected",      "unreachable"};
  for (auto p : kPhrases)
    if (lower.find(p) != std::string::npos) return true;
  // A first word such as FDMS503.
  std::size_t begin = 0;
  while (begin < text.size() && is_blank(text[begin])) ++begin;
  std::size_t end = begin;
  while (end < text.size() && !is_blank(text[end])) ++end;
  std::string_view first = text.substr(begin, end - begin);
  // The code must be the whole rest of the first word: "FDMS503 down" leaves "503" and counts as
  // offline, "FDMS5031" leaves "5031" and does not.
  if (first.substr(0, 4) == "FDMS") {
    std::string rest = unicode::trim(first.substr(4));
    if (is_unavailable_status(rest)) return true;
  }
  // Covers the spaced form, whose first word is just "FDMS" with no code in it; this one matches
  // anywhere in the text and in any letter case.
  for (auto p : {"fdms 500", "fdms 502", "fdms 503", "fdms 504"})
    if (lower.find(p) != std::string::npos) return true;
  return false;
}

bool is_offline(const Failure& f) { return f.offline || is_offline_error(f.text); }

}  // namespace vk::fiscal
