/*
 * Keeps the day's running totals, converts them to and from their stored JSON form, and builds the
 * signed request that closes the day. Receipts enter through the sale or credit-note function,
 * which splits them into counters and merges each by key. At closing, the non-zero counters are
 * sorted and joined into one text for signing, while the request body lists them in stored order.
 * Both must be made from the same counters, date and day number, or the signature would not match
 * the body.
 */
#include "fiscal/counters.hpp"

#include <algorithm>
#include <cmath>

#include "fiscal/read.hpp"
#include "fiscal/signature.hpp"
#include "store/time.hpp"

namespace vk::fiscal {

// Absent parts leave their place between the bars empty, so a counter without a percent stays
// apart from one at 0 percent. A cash balance in USD has the key "BalanceByMoneyType|USD|||0".
std::string fiscal_counter_key(const FiscalDayCounter& c) {
  std::string key = c.type + "|" + c.currency + "|";
  if (c.tax_id) key += std::to_string(*c.tax_id);
  key += "|";
  if (c.tax_percent) key += percent_text(*c.tax_percent);
  key += "|";
  if (c.money_type) key += std::to_string(*c.money_type);
  return key;
}

void add_fiscal_counter(std::vector<FiscalDayCounter>& counters, FiscalDayCounter c) {
  const std::string key = fiscal_counter_key(c);
  for (auto& existing : counters)
    if (fiscal_counter_key(existing) == key) {
      // Rounding after each addition keeps binary fractions from building up over a day: 0.1 + 0.2
      // is stored as 0.3. The first value of a key is appended as it came.
      existing.value = round_cents(existing.value + c.value);
      return;
    }
  counters.push_back(std::move(c));
}

namespace {

void add_receipt(std::vector<FiscalDayCounter>& counters, const std::string& currency,
                 const std::vector<ReceiptTax>& taxes, const std::vector<ReceiptPayment>& payments,
                 const char* by_tax, const char* tax_by_tax, bool negate) {
  // Taking the magnitude first makes the sign independent of the caller: both 11.55 and -11.55
  // enter a credit note as -11.55.
  auto amount = [negate](double v) { return negate ? -std::fabs(v) : v; };
  for (const auto& t : taxes) {
    // Each tax line feeds two counters, one with the sales amount including tax and one with the
    // tax alone.
    add_fiscal_counter(counters, {by_tax, currency, t.tax_id, t.tax_percent, std::nullopt,
                                  amount(t.sales_amount_with_tax)});
    add_fiscal_counter(counters, {tax_by_tax, currency, t.tax_id, t.tax_percent, std::nullopt, amount(t.tax_amount)});
  }
  // Sales and credit notes share this counter type, so the balance is net: a cash sale of 100 and
  // a cash credit note of 30 leave 70.
  for (const auto& p : payments)
    add_fiscal_counter(counters, {"BalanceByMoneyType", currency, std::nullopt, std::nullopt, p.money_type_code,
                                  amount(p.payment_amount)});
}

}  // namespace

void add_sale_counters(std::vector<FiscalDayCounter>& counters, const std::string& currency,
                       const std::vector<ReceiptTax>& taxes, const std::vector<ReceiptPayment>& payments) {
  add_receipt(counters, currency, taxes, payments, "SaleByTax", "SaleTaxByTax", false);
}

void add_credit_note_counters(std::vector<FiscalDayCounter>& counters, const std::string& currency,
                              const std::vector<ReceiptTax>& taxes, const std::vector<ReceiptPayment>& payments) {
  add_receipt(counters, currency, taxes, payments, "CreditNoteByTax", "CreditNoteTaxByTax", true);
}

// Gives the first sort key of the signed text. The debit-note types hold places 5 and 6 although
// neither function above adds them, which leaves the balance at 7. An unknown type gets 99 and
// sorts last.
int fiscal_counter_type_order(std::string_view type) {
  static constexpr std::string_view kTypes[] = {"SaleByTax",          "SaleTaxByTax",   "CreditNoteByTax",
                                                "CreditNoteTaxByTax", "DebitNoteByTax", "DebitNoteTaxByTax",
                                                "BalanceByMoneyType"};
  for (int i = 0; i < 7; ++i)
    if (kTypes[i] == type) return i + 1;
  return 99;
}

json::value fiscal_counter_to_json(const FiscalDayCounter& c) {
  json::object o;
  o["fiscalCounterType"] = c.type;
  o["fiscalCounterCurrency"] = c.currency;
  // Optional members are written only when set, so that absence survives storing and reading back.
  if (c.tax_id) o["fiscalCounterTaxID"] = *c.tax_id;
  if (c.tax_percent) o["fiscalCounterTaxPercent"] = *c.tax_percent;
  if (c.money_type) o["fiscalCounterMoneyType"] = *c.money_type;
  o["fiscalCounterValue"] = c.value;
  return o;
}

std::optional<FiscalDayCounter> fiscal_counter_from_json(const json::value& v) {
  auto type = member_text(v, "fiscalCounterType");
  auto currency = member_text(v, "fiscalCounterCurrency");
  auto value = member_number(v, "fiscalCounterValue");
  if (!type || !currency || !value) return std::nullopt;
  return FiscalDayCounter{std::move(*type),
                          std::move(*currency),
                          member_whole(v, "fiscalCounterTaxID"),
                          member_number(v, "fiscalCounterTaxPercent"),
                          member_whole(v, "fiscalCounterMoneyType"),
                          *value};
}

std::vector<FiscalDayCounter> fiscal_counters_from_json(const json::value* v) {
  std::vector<FiscalDayCounter> out;
  if (!v || !v->is_array()) return out;
  // Entries that lack a type, currency or value are dropped singly, and the rest keep their order.
  for (const auto& e : v->get_array())
    if (auto c = fiscal_counter_from_json(e)) out.push_back(std::move(*c));
  return out;
}

json::array fiscal_counters_to_json(const std::vector<FiscalDayCounter>& counters) {
  json::array out;
  for (const auto& c : counters) out.push_back(fiscal_counter_to_json(c));
  return out;
}

std::vector<FiscalDayCounter> nonzero_fiscal_counters(const std::vector<FiscalDayCounter>& counters) {
  std::vector<FiscalDayCounter> out;
  // Half a cent is the limit: 0.004 is left out, while -0.01 stays because the magnitude is
  // compared.
  for (const auto& c : counters)
    if (std::fabs(c.value) >= 0.005) out.push_back(c);
  return out;
}

std::string fiscal_counter_text(const FiscalDayCounter& c) {
  std::string out = fiscal_upper(c.type) + fiscal_upper(c.currency);
  // The tax id is part of the key and the request but not of this text. Money types other than 0
  // and 1 add nothing here either.
  if (c.tax_percent) out += percent_text(*c.tax_percent);
  if (c.money_type && *c.money_type == 0) out += "CASH";
  if (c.money_type && *c.money_type == 1) out += "CARD";
  out += std::to_string(fiscal_cents(c.value));
  return out;
}

std::string fiscal_counters_text(const std::vector<FiscalDayCounter>& counters) {
  std::string out;
  for (const auto& c : counters) out += fiscal_counter_text(c);
  return out;
}

std::string fiscal_day_date(const std::optional<std::string>& opened_at) {
  // Using the opening time means that a day closed after midnight still carries the date on which
  // it was opened.
  if (opened_at && opened_at->size() >= 10) return opened_at->substr(0, 10);
  return store::now_iso().substr(0, 10);
}

namespace {

// The third sort key: the tax id in decimal, else the money type, else "".
std::string third_key(const FiscalDayCounter& c) {
  if (c.tax_id) return std::to_string(*c.tax_id);
  if (c.money_type) return std::to_string(*c.money_type);
  return {};
}

}  // namespace

std::string fiscal_day_text(std::int64_t device_id, std::int64_t fiscal_day_no, std::string_view date,
                            const std::vector<FiscalDayCounter>& counters) {
  std::vector<FiscalDayCounter> sorted = nonzero_fiscal_counters(counters);
  // The sort is stable, so counters that tie on all three keys, such as two percents under one tax
  // id, keep their stored order and the text comes out the same each time.
  std::stable_sort(sorted.begin(), sorted.end(), [](const FiscalDayCounter& a, const FiscalDayCounter& b) {
    const int oa = fiscal_counter_type_order(a.type);
    const int ob = fiscal_counter_type_order(b.type);
    if (oa != ob) return oa < ob;
    if (a.currency != b.currency) return a.currency < b.currency;
    // Ids compare as text, so 10 comes before 2.
    return third_key(a) < third_key(b);
  });
  // The parts are joined without separators, and their order is part of what is signed.
  return std::to_string(device_id) + std::to_string(fiscal_day_no) + std::string(date) + fiscal_counters_text(sorted);
}

Result<json::object> build_close_day_request(std::int64_t device_id, std::int64_t fiscal_day_no,
                                             std::string_view date, const std::vector<FiscalDayCounter>& counters,
                                             std::int64_t receipt_counter, std::string_view private_key_pem) {
  // Signing comes first, so a bad key fails before any body is built.
  auto signature = sign_fiscal_text(fiscal_day_text(device_id, fiscal_day_no, date, counters), private_key_pem);
  if (!signature) return std::move(signature).take_error();
  json::object body;
  body["deviceID"] = device_id;
  body["fiscalDayNo"] = fiscal_day_no;
  // The same filter as in the signed text is applied, so the body and the signature cover the same
  // set of counters.
  body["fiscalDayCounters"] = fiscal_counters_to_json(nonzero_fiscal_counters(counters));
  body["fiscalDayDeviceSignature"] = signature_json(*signature);
  body["receiptCounter"] = receipt_counter;
  return body;
}

}  // namespace vk::fiscal
