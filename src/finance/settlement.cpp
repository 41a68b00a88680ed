/*
 * Decides whether a payment completes its invoice, and builds the invoice as paid without writing
 * it. invoice_settled_by finds the invoice, adds up the organisation's other completed payments
 * and the one passed in, and compares the sum with the total. Storing the returned document is
 * left to the caller. A failed read or a missing record ends in an empty result, not an error.
 */
#include "finance/settlement.hpp"

#include "accounting/values.hpp"
#include "finance/collections.hpp"
#include "finance/invoices.hpp"
#include "finance/records.hpp"
#include "finance/whole_write.hpp"
#include "store/docs.hpp"
#include "store/file.hpp"
#include "store/filters.hpp"
#include "store/journal.hpp"
#include "store/time.hpp"

namespace vk::finance {

namespace {

// What the payment pays of the invoice: its amount when it is completed
// and names the invoice, else nothing.
double completed_amount_for(const json::value& p, std::string_view invoice_id) {
  const json::value* id = json::find(p, "invoiceId");
  auto text = id ? store::record_id_text(*id) : std::nullopt;
  if (text && *text == invoice_id && store::member_text_equals(p, "status", "completed"))
    return accounting::member_number(p, "amount");
  return 0;
}

}  // namespace

// Looks at invoice id and status alone, so the caller has to pick the organisation's payments
// beforehand.
double sum_completed_payments_for_invoice(const json::array& payments, std::string_view invoice_id) {
  double paid = 0;
  for (const auto& p : payments) paid += completed_amount_for(p, invoice_id);
  return paid;
}

std::optional<json::object> invoice_settled_by(const store::AppState& app, std::string_view org_id,
                                               const json::object& payment) {
  if (!store::member_text_equals(json::value(payment), "status", "completed")) return std::nullopt;
  const json::value* invoice_id = payment.if_contains("invoiceId");
  auto id = invoice_id ? store::record_id_text(*invoice_id) : std::nullopt;
  if (!id) return std::nullopt;
  // Carries the id out of the block: the shared invoices and payments are let go there, before
  // patched_org_record reads the invoices again.
  std::optional<std::string> own_id;
  {
    auto invoices = store::read_docs_shared(app, kInvoices);
    if (!invoices) return std::nullopt;
    const json::value* invoice = find_org_invoice({app, kInvoices, **invoices}, org_id, *id);
    if (!invoice) return std::nullopt;
    double total = accounting::member_number(*invoice, "total");
    auto payments = store::read_docs_shared(app, kPayments);
    if (!payments) return std::nullopt;
    // The payment as it is about to be stored counts, not its stored form:
    // the organisation's stored payments in their order, then this one.
    auto payment_id = store::doc_id(json::value(payment));
    double paid = 0;
    for (std::size_t i : store::positions_with_text(app, kPayments, **payments, "invoiceId", *id,
                                                    store::TextMatch::IdText)) {
      const json::value& p = (**payments)[i];
      // Skips the stored form of this payment: one raised from 30 to 40 counts 40, not 70. A
      // payment without an `_id` skips nothing.
      if (store::doc_in_org(p, org_id) && !(payment_id && store::doc_id(p) == payment_id))
        paid += completed_amount_for(p, *id);
    }
    paid += completed_amount_for(json::value(payment), *id);
    // With a total of 100, payments of 60 and 40 settle it; 60 and 39.99 do not.
    if (total > paid) return std::nullopt;
    own_id = store::doc_id(*invoice);
  }
  if (!own_id) return std::nullopt;
  json::object patch{{"status", "paid"}, {"updatedAt", store::now_iso()}};
  auto updated = patched_org_record(app, kInvoices, org_id, *own_id, patch);
  if (!updated) return std::nullopt;
  return std::move(updated).value();
}

}  // namespace vk::finance
