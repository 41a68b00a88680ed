// The signed fiscal receipt of one sale or credit note (`FdmsReceipt`): the
// numbered lines with their tax ids, the tax lines, the total, the payment
// lines and the device signature over them. A credit note ("CREDITNOTE")
// carries every amount negated. Reads the clock once; no other input or
// output.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/result.hpp"
#include "fiscal/figured.hpp"
#include "fiscal/lines.hpp"
#include "fiscal/signature.hpp"
#include "json/json.hpp"

namespace vk::fiscal {

struct CreditNoteReference {
  std::optional<std::int64_t> receipt_id;
  std::optional<std::int64_t> device_id;
  std::int64_t receipt_global_no = 0;
  std::int64_t fiscal_day_no = 0;
};

struct ReceiptInput {
  std::int64_t device_id = 0;
  std::string private_key_pem;
  std::int64_t receipt_counter = 0;
  std::int64_t receipt_global_no = 0;
  std::string invoice_no;
  std::string receipt_currency = "USD";
  bool tax_inclusive = true;
  std::vector<ReceiptItem> items;
  std::vector<FiscalPayment> payments;
  // A sale from the till: its lines, tax line, total and payment are its
  // figures, and `items`, `payments` and `tax_inclusive` play no part.
  std::optional<FiguredSale> sale;
  std::optional<json::array> applicable_taxes;
  std::optional<std::string> previous_receipt_hash;
  std::optional<std::string> receipt_date;  // now when absent
  std::optional<std::string> receipt_type;  // "FISCALINVOICE" when absent
  std::optional<std::string> receipt_notes;
  std::optional<CreditNoteReference> credit_note;
};

struct BuiltReceipt {
  json::object receipt;
  DeviceSignature signature;
  std::vector<ReceiptTax> taxes;
  std::string receipt_date;
  std::vector<ReceiptPayment> money_lines;
  double total = 0;
};

// The time text of now without ".000Z": "YYYY-MM-DDTHH:MM:SS".
std::string fiscal_time_now();
// Removes every ".000Z" from the text.
std::string strip_zero_millis(std::string_view text);

// Fails only with the signing error.
Result<BuiltReceipt> build_fdms_receipt(const ReceiptInput& in);

}  // namespace vk::fiscal
