#include "finance/settlement.hpp"

#include "accounting/values.hpp"
#include "finance/collections.hpp"
#include "finance/invoices.hpp"
#include "finance/records.hpp"
#include "finance/whole_write.hpp"
#include "store/docs.hpp"
#include "store/filters.hpp"
#include "store/time.hpp"

namespace vk::finance {

double sum_completed_payments_for_invoice(const json::array& payments, std::string_view invoice_id) {
  double paid = 0;
  for (const auto& p : payments) {
    const json::value* id = json::find(p, "invoiceId");
    auto text = id ? store::record_id_text(*id) : std::nullopt;
    if (text && *text == invoice_id && store::member_text_equals(p, "status", "completed"))
      paid += accounting::member_number(p, "amount");
  }
  return paid;
}

std::optional<json::object> invoice_settled_by(const store::AppState& app, std::string_view org_id,
                                               const json::object& payment) {
  if (!store::member_text_equals(json::value(payment), "status", "completed")) return std::nullopt;
  const json::value* invoice_id = payment.if_contains("invoiceId");
  auto id = invoice_id ? store::record_id_text(*invoice_id) : std::nullopt;
  if (!id) return std::nullopt;
  auto invoices = store::list_org_docs(app, kInvoices, org_id);
  if (!invoices) return std::nullopt;
  const json::value* invoice = find_invoice(*invoices, *id);
  if (!invoice) return std::nullopt;
  double total = accounting::member_number(*invoice, "total");
  auto payments = store::list_org_docs(app, kPayments, org_id);
  if (!payments) return std::nullopt;
  // The payment as it is about to be stored counts, not its stored form.
  auto payment_id = store::doc_id(json::value(payment));
  if (payment_id) store::remove_org_doc_by_id(*payments, *payment_id, org_id);
  payments->push_back(payment);
  if (total > sum_completed_payments_for_invoice(*payments, *id)) return std::nullopt;
  auto own_id = store::doc_id(*invoice);
  if (!own_id) return std::nullopt;
  json::object patch{{"status", "paid"}, {"updatedAt", store::now_iso()}};
  auto updated = patched_org_record(app, kInvoices, org_id, *own_id, patch);
  if (!updated) return std::nullopt;
  return std::move(updated).value();
}

}  // namespace vk::finance
