// The fiscal day counters: running totals of the receipts the service has
// accepted in the open day (sales and their tax by tax line, credit notes and
// their tax by tax line, the balance by money type), and the signed CloseDay
// request made of them. Counters are identified by their key (type,
// currency, tax id, percent to two decimals, money type) and keep the order
// in which they first appeared.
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

struct FiscalDayCounter {
  std::string type;      // SaleByTax, SaleTaxByTax, CreditNoteByTax, CreditNoteTaxByTax, BalanceByMoneyType
  std::string currency;  // as the settings give it
  std::optional<std::int64_t> tax_id;
  std::optional<double> tax_percent;
  std::optional<std::int64_t> money_type;
  double value = 0;
};

std::string fiscal_counter_key(const FiscalDayCounter& c);
// Adds to the counter with the same key (rounded to cents), else appends.
void add_fiscal_counter(std::vector<FiscalDayCounter>& counters, FiscalDayCounter c);
void add_sale_counters(std::vector<FiscalDayCounter>& counters, const std::string& currency,
                       const std::vector<ReceiptTax>& taxes, const std::vector<ReceiptPayment>& payments);
// The same with the credit-note types, every amount entering as -|amount|.
void add_credit_note_counters(std::vector<FiscalDayCounter>& counters, const std::string& currency,
                              const std::vector<ReceiptTax>& taxes, const std::vector<ReceiptPayment>& payments);
int fiscal_counter_type_order(std::string_view type);

json::value fiscal_counter_to_json(const FiscalDayCounter& c);
// None unless type and currency are texts and the value a number.
std::optional<FiscalDayCounter> fiscal_counter_from_json(const json::value& v);
std::vector<FiscalDayCounter> fiscal_counters_from_json(const json::value* v);
json::array fiscal_counters_to_json(const std::vector<FiscalDayCounter>& counters);
// The counters whose value has magnitude at least 0.005.
std::vector<FiscalDayCounter> nonzero_fiscal_counters(const std::vector<FiscalDayCounter>& counters);

std::string fiscal_counter_text(const FiscalDayCounter& c);
std::string fiscal_counters_text(const std::vector<FiscalDayCounter>& counters);
// The first 10 characters of the opening time, else today's UTC date.
std::string fiscal_day_date(const std::optional<std::string>& opened_at);
// Device id, day number, date and the sorted non-zero counters' texts.
std::string fiscal_day_text(std::int64_t device_id, std::int64_t fiscal_day_no, std::string_view date,
                            const std::vector<FiscalDayCounter>& counters);

// {deviceID, fiscalDayNo, fiscalDayCounters (non-zero, stored order),
//  fiscalDayDeviceSignature {hash, signature}, receiptCounter}; fails with
// the signing error.
Result<json::object> build_close_day_request(std::int64_t device_id, std::int64_t fiscal_day_no,
                                             std::string_view date, const std::vector<FiscalDayCounter>& counters,
                                             std::int64_t receipt_counter, std::string_view private_key_pem);

}  // namespace vk::fiscal
