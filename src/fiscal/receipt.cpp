/*
 * Builds one receipt in a fixed order: lines, taxes and total, then the signature, then the JSON
 * document. The amounts come either from a till sale's stored figures or from the items and
 * payments, and both paths fill the same variables with the sign already applied. The signed text
 * and the document draw on those same values, which keeps them in agreement; a change to one has
 * to reach the other.
 */
#include "fiscal/receipt.hpp"

#include "store/time.hpp"

namespace vk::fiscal {

// 10:00:00.000Z becomes 10:00:00, while 10:00:00.250Z stays as it is.
std::string strip_zero_millis(std::string_view text) {
  static constexpr std::string_view kZero = ".000Z";
  std::string out;
  std::size_t pos = 0;
  for (;;) {
    std::size_t hit = text.find(kZero, pos);
    if (hit == std::string_view::npos) break;
    out.append(text.substr(pos, hit - pos));
    pos = hit + kZero.size();
  }
  out.append(text.substr(pos));
  return out;
}

// The cut at 19 characters also removes a fraction that is not zero, together with its Z.
std::string fiscal_time_now() { return strip_zero_millis(store::now_iso()).substr(0, 19); }

Result<BuiltReceipt> build_fdms_receipt(const ReceiptInput& in) {
  const std::string type = in.receipt_type.value_or("FISCALINVOICE");
  const double sign = receipt_sign(type);
  const json::array* taxes_config = in.applicable_taxes ? &*in.applicable_taxes : nullptr;

  BuiltReceipt built;
  // Fixed once, because the signature and the document must carry the same time.
  built.receipt_date = in.receipt_date ? *in.receipt_date : fiscal_time_now();
  json::array lines;
  bool tax_inclusive = in.tax_inclusive;
  if (in.sale) {
    lines = figured_lines_to_json(*in.sale, sign, taxes_config);
    built.taxes = figured_taxes(*in.sale, sign, taxes_config);
    // Adding 0.0 turns a negative zero into a plain one: a total of 0 times a sign of -1 is -0.0,
    // and -0.0 + 0.0 is 0.0.
    built.total = sale::in_dollars(in.sale->figures.total) * sign + 0.0;
    built.money_lines = figured_payments(*in.sale, sign);
    tax_inclusive = true;  // the lines carry their VAT
  } else {
    lines = receipt_lines_to_json(in.items, sign, taxes_config);
    built.taxes = receipt_taxes(lines, in.tax_inclusive, sign);
    built.total = receipt_total(lines, built.taxes, in.tax_inclusive);
    built.money_lines = receipt_payment_amounts(in.payments, sign);
  }

  const std::string text =
      receipt_signature_text(in.device_id, type, in.receipt_currency, in.receipt_global_no, built.receipt_date,
                             built.total, built.taxes, in.previous_receipt_hash);
  auto signature = sign_fiscal_text(text, in.private_key_pem);
  if (!signature) return std::move(signature).take_error();
  built.signature = std::move(*signature);

  json::object& r = built.receipt;
  r["receiptType"] = type;
  r["receiptCurrency"] = in.receipt_currency;
  r["receiptCounter"] = in.receipt_counter;
  r["receiptGlobalNo"] = in.receipt_global_no;
  r["invoiceNo"] = in.invoice_no;
  r["receiptDate"] = built.receipt_date;
  r["receiptLinesTaxInclusive"] = tax_inclusive;
  // The lines are moved away here, so whatever is computed from them has to come earlier.
  r["receiptLines"] = std::move(lines);
  r["receiptTaxes"] = receipt_tax_to_json(built.taxes);
  r["receiptPayments"] = receipt_payment_to_json(built.money_lines);
  r["receiptTotal"] = built.total;
  r["receiptPrintForm"] = "Receipt48";
  r["receiptDeviceSignature"] = signature_json(built.signature);
  if (in.receipt_notes) r["receiptNotes"] = *in.receipt_notes;
  if (in.credit_note) {
    const CreditNoteReference& ref = *in.credit_note;
    json::object note;
    // An unknown id is written as null, so the member is present either way.
    note["receiptID"] = ref.receipt_id ? json::value(*ref.receipt_id) : json::value(nullptr);
    note["deviceID"] = ref.device_id ? json::value(*ref.device_id) : json::value(nullptr);
    note["receiptGlobalNo"] = ref.receipt_global_no;
    note["fiscalDayNo"] = ref.fiscal_day_no;
    r["creditDebitNote"] = std::move(note);
  }
  return built;
}

}  // namespace vk::fiscal
