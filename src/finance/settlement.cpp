#include "finance/settlement.hpp"

#include "accounting/values.hpp"
#include "finance/collections.hpp"
#include "finance/invoices.hpp"
#include "finance/records.hpp"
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

void mark_invoice_paid_if_settled(const store::AppState& app, std::string_view org_id, const json::value* invoice_id,
                                  const json::value* status) {
  if (!status || !status->is_string() || status->get_string() != "completed") return;
  auto id = invoice_id ? store::record_id_text(*invoice_id) : std::nullopt;
  if (!id) return;
  auto invoices = store::list_org_docs(app, kInvoices, org_id);
  if (!invoices) return;
  const json::value* invoice = find_invoice(*invoices, *id);
  if (!invoice) return;
  double total = accounting::member_number(*invoice, "total");
  auto payments = store::list_org_docs(app, kPayments, org_id);
  if (!payments) return;
  if (total > sum_completed_payments_for_invoice(*payments, *id)) return;
  auto own_id = store::doc_id(*invoice);
  if (!own_id) return;
  json::object patch{{"status", "paid"}, {"updatedAt", store::now_iso()}};
  auto updated = store::update_org_doc(app, kInvoices, org_id, *own_id, patch);
  if (updated) post_invoice_if_issued(app, org_id, json::value(*updated));
}

}  // namespace vk::finance
