// The device signature of fiscal texts and what is derived from it: the
// receipt's signature text, signing (SHA-256 digest and RSA PKCS#1 v1.5
// signature, both Base64), the QR data, the QR address and the verification
// code. Pure functions; amounts enter texts as whole cents.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.hpp"
#include "fiscal/lines.hpp"
#include "json/json.hpp"

namespace vk::fiscal {

struct DeviceSignature {
  std::string hash;       // Base64 SHA-256 of the text
  std::string signature;  // Base64 RSA signature
};

// round(round(x * 100) / 100 * 100); NaN gives 0, out of range saturates.
std::int64_t fiscal_cents(double x);
// The percent with exactly two decimals ("15.50").
std::string percent_text(double percent);
// Full Unicode upper-casing.
std::string fiscal_upper(std::string_view text);
// At least 10 digits, zero-filled after any sign ("0000000321").
std::string pad10(std::int64_t n);

// The percent (when present), the tax in cents, the sales amount in cents.
std::string receipt_tax_text(const ReceiptTax& tax);
// Device id, type and currency upper-cased, global number, date as given,
// total in cents, the taxes sorted (stably) by tax id, then the previous
// receipt hash when given.
std::string receipt_signature_text(std::int64_t device_id, std::string_view receipt_type,
                                   std::string_view receipt_currency, std::int64_t receipt_global_no,
                                   std::string_view receipt_date, double receipt_total,
                                   const std::vector<ReceiptTax>& taxes,
                                   const std::optional<std::string>& previous_receipt_hash);

// Errors: "Invalid private key: {reason}", "Signing failed: {reason}".
Result<DeviceSignature> sign_fiscal_text(std::string_view text, std::string_view private_key_pem);
json::value signature_json(const DeviceSignature& s);

// The first 16 hex digits of the MD5 of the decoded signature, upper-cased.
// Error: "Invalid signature base64: {reason}".
Result<std::string> receipt_qr_data(std::string_view signature_base64);
// base + "/" (unless it ends so) + pad10(device) + ddmmyyyy + pad10(global) + QR data.
// Errors: "Invalid receipt date", "Invalid receipt year", "Invalid receipt
// month", "Invalid receipt day", or the QR data's.
Result<std::string> receipt_qr_url(std::string_view qr_url, std::int64_t device_id, std::string_view receipt_date,
                                   std::int64_t receipt_global_no, std::string_view signature_base64);
// The hex digits of the text, upper-cased, as XXXX-XXXX-XXXX-XXXX (fewer
// than 16: the digits as they are).
std::string receipt_verification_code(std::string_view qr_data);

}  // namespace vk::fiscal
