/*
 * Turns a receipt's figures into the exact text to sign, signs it with an RSA key, and derives the
 * QR address and verification code from the signature. Amounts pass through fiscal_cents and rates
 * through percent_text before receipt_signature_text joins them without separators. receipt_qr_url
 * ends its address with the sixteen characters of receipt_qr_data, which receipt_verification_code
 * can group. A change in rounding, order or letter case changes the signed bytes.
 */
#include "fiscal/signature.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>

#include <glib.h>
#include <openssl/evp.h>
#include <openssl/rsa.h>

#include "core/unicode.hpp"
#include "fiscal/pem.hpp"
#include "store/crypto.hpp"

namespace vk::fiscal {

std::int64_t fiscal_cents(double x) {
  if (std::isnan(x)) return 0;
  // 19.99 * 100 gives 1998.9999999999998, which a bare cast would cut to 1998; rounding gives
  // 1999. The outer round is needed because dividing and multiplying again can land just below the
  // whole number.
  const double c = std::round(std::round(x * 100.0) / 100.0 * 100.0);
  constexpr double kTwo63 = 9223372036854775808.0;
  // Casting a double outside the int64 range is undefined, so it is clamped first. 2^63 itself
  // does not fit, hence >=, while -2^63 does, hence <.
  if (c >= kTwo63) return std::numeric_limits<std::int64_t>::max();
  if (c < -kTwo63) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(c);
}

std::string percent_text(double percent) {
  char buf[400];
  std::snprintf(buf, sizeof buf, "%.2f", percent);
  return buf;
}

std::string fiscal_upper(std::string_view text) {
  // g_utf8_strup requires valid UTF-8, so other bytes take a path that changes only a to z.
  if (!unicode::is_valid_utf8(text)) {
    std::string out(text);
    for (char& c : out)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
  }
  gchar* up = g_utf8_strup(text.data(), static_cast<gssize>(text.size()));
  std::string out(up);
  g_free(up);
  return out;
}

std::string pad10(std::int64_t n) {
  const bool negative = n < 0;
  // The magnitude in unsigned arithmetic, so the smallest value has one too.
  std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
  std::string digits = std::to_string(magnitude);
  // The sign takes one of the ten places: -42 gives -000000042 and 42 gives 0000000042. Longer
  // numbers are not cut.
  const std::size_t width = negative ? 9 : 10;
  if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
  return negative ? "-" + digits : digits;
}

// Without a percent nothing stands in its place. 15 percent with tax 1.5 and sales 11.5 gives
// 15.00, 150 and 1150, joined as 15.001501150.
std::string receipt_tax_text(const ReceiptTax& tax) {
  std::string out;
  if (tax.tax_percent) out += percent_text(*tax.tax_percent);
  out += std::to_string(fiscal_cents(tax.tax_amount));
  out += std::to_string(fiscal_cents(tax.sales_amount_with_tax));
  return out;
}

std::string receipt_signature_text(std::int64_t device_id, std::string_view receipt_type,
                                   std::string_view receipt_currency, std::int64_t receipt_global_no,
                                   std::string_view receipt_date, double receipt_total,
                                   const std::vector<ReceiptTax>& taxes,
                                   const std::optional<std::string>& previous_receipt_hash) {
  std::vector<ReceiptTax> sorted = taxes;
  // Sorting by tax_id frees the text from the caller's order, except that entries sharing an id
  // keep theirs.
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const ReceiptTax& a, const ReceiptTax& b) { return a.tax_id < b.tax_id; });
  std::string out = std::to_string(device_id);
  out += fiscal_upper(receipt_type);
  out += fiscal_upper(receipt_currency);
  out += std::to_string(receipt_global_no);
  out += receipt_date;
  out += std::to_string(fiscal_cents(receipt_total));
  for (const auto& t : sorted) out += receipt_tax_text(t);
  if (previous_receipt_hash) out += *previous_receipt_hash;
  return out;
}

namespace {

struct MdCtxDeleter {
  void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};

std::string bytes_text(const unsigned char* p, std::size_t n) { return std::string(reinterpret_cast<const char*>(p), n); }

}  // namespace

// The hash is returned beside the signature but is not its input: EVP_DigestSign hashes the text
// itself, so passing it the digest would hash twice.
Result<DeviceSignature> sign_fiscal_text(std::string_view text, std::string_view private_key_pem) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int digest_len = 0;
  if (EVP_Digest(text.data(), text.size(), digest, &digest_len, EVP_sha256(), nullptr) != 1)
    return err("Signing failed: " + openssl_reason("digest"));
  auto key = read_rsa_private_key(private_key_pem);
  if (!key) return std::move(key).take_error();

  // The context is freed on each return path; `pctx` belongs to it and must not be freed
  // separately.
  std::unique_ptr<EVP_MD_CTX, MdCtxDeleter> ctx(EVP_MD_CTX_new());
  EVP_PKEY_CTX* pctx = nullptr;
  if (!ctx || EVP_DigestSignInit(ctx.get(), &pctx, EVP_sha256(), nullptr, key->get()) != 1 ||
      EVP_PKEY_CTX_set_rsa_padding(pctx, RSA_PKCS1_PADDING) <= 0)
    return err("Signing failed: " + openssl_reason("signer set-up"));
  std::size_t sig_len = 0;
  const auto* data = reinterpret_cast<const unsigned char*>(text.data());
  // A null buffer only asks for the size, which is an upper limit; the second call sets the real
  // length and `sig` is cut to it.
  if (EVP_DigestSign(ctx.get(), nullptr, &sig_len, data, text.size()) != 1)
    return err("Signing failed: " + openssl_reason("signature size"));
  std::string sig(sig_len, '\0');
  if (EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char*>(sig.data()), &sig_len, data, text.size()) != 1)
    return err("Signing failed: " + openssl_reason("the key cannot sign"));
  sig.resize(sig_len);
  return DeviceSignature{store::base64_encode(bytes_text(digest, digest_len)), store::base64_encode(sig)};
}

json::value signature_json(const DeviceSignature& s) {
  json::object o;
  o["hash"] = s.hash;
  o["signature"] = s.signature;
  return o;
}

// Works on the decoded signature bytes, not the base64 text. The sixteen hex digits kept are the
// first 8 of MD5's 16 bytes.
Result<std::string> receipt_qr_data(std::string_view signature_base64) {
  auto raw = store::base64_decode(signature_base64);
  if (!raw) return err("Invalid signature base64: " + raw.error());
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int md_len = 0;
  if (EVP_Digest(raw->data(), raw->size(), md, &md_len, EVP_md5(), nullptr) != 1)
    return err("Invalid signature base64: " + openssl_reason("digest"));
  const std::string hex = store::hex_encode(bytes_text(md, md_len)).substr(0, 16);
  return fiscal_upper(hex);
}

namespace {

// Rust-style integer text: an optional sign (a minus only when signed),
// then at least one decimal digit and nothing else.
template <class T>
std::optional<T> parse_decimal(std::string_view s, bool allow_minus) {
  // from_chars does not take a plus sign, so it is removed here; the second test keeps +-5 from
  // passing as -5.
  if (!s.empty() && s[0] == '+') {
    s.remove_prefix(1);
    if (!s.empty() && s[0] == '-') return std::nullopt;
  } else if (!allow_minus && !s.empty() && s[0] == '-') {
    return std::nullopt;
  }
  if (s.empty() || s == "-") return std::nullopt;
  T v{};
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return v;
}

std::string two_digits(std::uint32_t v) {
  std::string s = std::to_string(v);
  return s.size() < 2 ? "0" + s : s;
}

}  // namespace

Result<std::string> receipt_qr_url(std::string_view qr_url, std::int64_t device_id, std::string_view receipt_date,
                                   std::int64_t receipt_global_no, std::string_view signature_base64) {
  // substr throws when it starts past the end, so the length is checked before the fixed positions
  // are cut. 2024-03-07 ends up in the address as 07032024.
  if (receipt_date.size() < 10) return err("Invalid receipt date");
  auto year = parse_decimal<std::int32_t>(receipt_date.substr(0, 4), true);
  if (!year) return err("Invalid receipt year");
  auto month = parse_decimal<std::uint32_t>(receipt_date.substr(5, 2), false);
  if (!month) return err("Invalid receipt month");
  auto day = parse_decimal<std::uint32_t>(receipt_date.substr(8, 2), false);
  if (!day) return err("Invalid receipt day");
  auto qr = receipt_qr_data(signature_base64);
  if (!qr) return std::move(qr).take_error();
  std::string out(qr_url);
  if (out.empty() || out.back() != '/') out += '/';
  out += pad10(device_id);
  out += two_digits(*day) + two_digits(*month) + std::to_string(*year);
  out += pad10(receipt_global_no);
  out += *qr;
  return out;
}

// Characters other than hex digits are dropped, so text already grouped with dashes gives the same
// code: 0123456789abcdef becomes 0123-4567-89AB-CDEF. Fewer than sixteen digits come back
// ungrouped, and digits past the sixteenth are left out.
std::string receipt_verification_code(std::string_view qr_data) {
  std::string hex;
  for (char c : qr_data) {
    if (c >= '0' && c <= '9') hex.push_back(c);
    else if (c >= 'a' && c <= 'f') hex.push_back(static_cast<char>(c - 'a' + 'A'));
    else if (c >= 'A' && c <= 'F') hex.push_back(c);
  }
  if (hex.size() < 16) return hex;
  return hex.substr(0, 4) + "-" + hex.substr(4, 4) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4);
}

}  // namespace vk::fiscal
