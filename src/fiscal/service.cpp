/*
 * Fiscalises sales and credits refunded ones, then records the outcome in the order and in the
 * organisation's fiscal state. Both entry points check the session, the settings and the order,
 * have a fiscal day opened, fill a receipt input and hand it to submit_fiscal_receipt, which
 * numbers, signs and sends it and saves the advanced state. That state links the receipts through
 * its counters and the previous hash, so the one returned by ensure_fiscal_day_open is the one to
 * submit with. A failure before acceptance is returned as a failure or deferred; after acceptance
 * it only adds a warning, because the receipt can no longer be taken back.
 */
#include "fiscal/service.hpp"

#include <limits>

#include "accounting/posting.hpp"
#include "auth/guards.hpp"
#include "finance/collections.hpp"
#include "finance/mirrors.hpp"
#include "finance/whole_write.hpp"
#include "fiscal/config.hpp"
#include "fiscal/counters.hpp"
#include "fiscal/fiscal_day.hpp"
#include "fiscal/read.hpp"
#include "fiscal/settings.hpp"
#include "fiscal/signature.hpp"
#include "fiscal/transport.hpp"
#include "store/docs.hpp"
#include "store/time.hpp"

namespace vk::fiscal {

namespace {

constexpr const char* kCertificateMissing = "ZIMRA device certificate not configured";

void add_warning(std::optional<std::string>& warning, const std::string& text) {
  warning = warning ? *warning + " " + text : text;
}

// An absent counter, or one that is not a whole number, starts at 1, and 41 gives 42. At the
// largest 64-bit value there is no next number, which avoids a signed overflow.
std::optional<std::int64_t> next_number(const json::object& state, const char* key) {
  const std::int64_t current = member_whole(state, key).value_or(0);
  if (current == std::numeric_limits<std::int64_t>::max()) return std::nullopt;
  return member_whole(state, key) ? current + 1 : 1;
}

// The service's id of the receipt: `receiptID` when the answer has it,
// else `receiptId`; 0 unless a whole number.
std::int64_t answered_receipt_id(const json::value& answer) {
  // The presence of receiptID decides, not its type: if it holds the text "7", the result is 0 and
  // receiptId is not consulted.
  if (json::find(answer, "receiptID")) return member_whole(answer, "receiptID").value_or(0);
  return member_whole(answer, "receiptId").value_or(0);
}

// Checks only that both texts are there; whether they form a usable key and certificate shows when
// they are used.
bool has_credentials(const json::object& settings) {
  return member_has_text(settings, "certificatePem") && member_has_text(settings, "privateKeyPem");
}

// The receipt fields every receipt takes from the settings and the state.
ReceiptInput receipt_from_settings(const json::object& settings, const json::object& state) {
  ReceiptInput in;
  in.device_id = settings_device_id(settings);
  in.private_key_pem = member_text(settings, "privateKeyPem").value_or("");
  in.receipt_currency = member_text(settings, "receiptCurrency").value_or("USD");
  // Absent or of another type counts as inclusive; only an explicit false switches it off.
  const json::value* inclusive = settings.if_contains("taxInclusive");
  in.tax_inclusive = inclusive && inclusive->is_bool() ? inclusive->get_bool() : true;
  if (const json::array* taxes = member_array(settings, "applicableTaxes")) in.applicable_taxes = *taxes;
  in.previous_receipt_hash = member_text(state, "previousReceiptHash");
  return in;
}

// Two levels of emptiness: an error means the read failed, while an empty optional means that the
// organisation has no such order. Callers must test both.
Result<std::optional<json::object>> find_order(const store::AppState& app, std::string_view org_id,
                                               std::string_view order_id) {
  return store::find_org_doc_by_field(app, kOrdersCollection, org_id, "_id", order_id);
}

// Writes the result into the organisation's order. An id that names no
// order of the organisation changes nothing; a failed read or write is
// handed back as a warning, as the receipt stands accepted.
std::optional<std::string> mark_order_fiscalised(const store::AppState& app, std::string_view org_id,
                                                 const std::string& order_id, const SubmittedReceipt& submitted) {
  auto order = find_order(app, org_id, order_id);
  if (!order) return "Receipt accepted by FDMS, but the sale could not be updated: " + order.error();
  if (!*order) return std::nullopt;
  json::object patch;
  patch["fiscal"] = submitted.result;
  patch["fiscalisedAt"] = store::now_iso();
  patch[kFiscalLinesKey] = submitted.lines;
  // Takes back the mark that mark_fiscal_pending may have set on an earlier attempt.
  patch["fiscalPending"] = false;
  auto updated = store::update_org_doc(app, kOrdersCollection, org_id, order_id, patch);
  if (!updated) return "Receipt accepted by FDMS, but the sale could not be updated: " + updated.error();
  return std::nullopt;
}

// A completed sale the authority has not accepted stays marked until a later
// fiscalisation succeeds, so the history can offer to send it again.
FiscalResult mark_fiscal_pending(const store::AppState& app, std::string_view org_id,
                                 const std::optional<std::string>& order_id, FiscalResult result) {
  // The caller's result comes back in every case, with at most a warning added. With no order id
  // there is nothing to mark.
  if (!order_id) return result;
  auto order = find_order(app, org_id, *order_id);
  if (!order || !*order) return result;
  // A fiscal object means that a receipt was already accepted for this order, so it must not be
  // marked as waiting.
  if (const json::value* fiscal = (*order)->if_contains("fiscal"); fiscal && fiscal->is_object()) return result;
  json::object patch;
  patch["fiscalPending"] = true;
  if (auto w = store::update_org_doc(app, kOrdersCollection, org_id, *order_id, patch); !w)
    add_warning(result.warning, "The sale could not be marked for a later fiscalisation: " + w.error());
  return result;
}

// Marks the order refunded with the patch, reverses its sale in the ledger
// and takes its payment back, all in one write.
Status record_refund(const store::AppState& app, std::string_view org_id, const std::string& order_id,
                     json::object patch) {
  // Status and time are set here for both refund paths; their own patches say only whether a
  // credit note exists.
  patch["status"] = "refunded";
  patch["refundedAt"] = store::now_iso();
  finance::WholeWrite write(app);
  auto order = write.put_patched(kOrdersCollection, org_id, order_id, patch);
  if (!order) return std::move(order).take_error();
  (void)accounting::post_pos_refund(app, org_id, store::doc_id(json::value(*order)).value_or(order_id));
  write.put_mirror(finance::kPayments, org_id, *order, finance::pos_refund_payment,
                   "[pos] finance payment sync failed: ");
  return write.commit();
}

FiscalResult refund_without_credit_note(const store::AppState& app, std::string_view org_id,
                                        const std::string& order_id) {
  json::object patch;
  // This flag is what lets fiscalise_credit_note take the order again although its status is
  // already refunded.
  patch["refundedWithoutFiscalCreditNote"] = true;
  (void)record_refund(app, org_id, order_id, std::move(patch));
  FiscalResult r;
  r.success = true;
  r.skipped = true;
  r.warning = kOfflineCreditNoteWarning;
  return r;
}

}  // namespace

// An order with orderId "A-12" gives "Credit note for A-12"; without that text the id passed in is
// used.
std::string default_credit_note_notes(const json::object& order, std::string_view order_id) {
  return "Credit note for " + member_text(order, "orderId").value_or(std::string(order_id));
}

// Takes the input by value because it fills in the two numbers itself. It neither opens a fiscal
// day nor checks whether the order already has a receipt; both are up to the caller.
Outcome<SubmittedReceipt> submit_fiscal_receipt(const store::AppState& app, const json::object& settings,
                                                const json::object& state, ReceiptInput in) {
  // The numbers are only proposed until the service accepts. With stored counters of 4 and 120 the
  // receipt goes out as 5 and 121; if it is refused, the state is not saved and the next attempt
  // proposes 5 and 121 again.
  auto counter = next_number(state, "receiptCounter");
  auto global = next_number(state, "receiptGlobalNo");
  if (!counter || !global) return Error{"Receipt counter out of range"};
  in.receipt_counter = *counter;
  in.receipt_global_no = *global;
  const std::string type = in.receipt_type.value_or("FISCALINVOICE");
  auto built = build_fdms_receipt(in);
  if (!built) return std::move(built).take_error();

  const std::string environment = settings_environment(settings);
  auto answer = fdms_submit_receipt(environment, in.device_id, fiscal_device_credentials(settings),
                                    json::value(built->receipt));
  // The Failure is returned whole, since the callers choose between deferring and failing by its
  // offline flag.
  if (!answer) return answer.failure();

  // Accepted: from here on the receipt is reported as a success.
  SubmittedReceipt out;
  const std::int64_t receipt_id = answered_receipt_id(*answer);
  const std::string qr_base = usable_qr_url(member_text(settings, "qrUrl"), environment);
  std::string qr_url;
  std::string verification_code;
  // Date, global number and signature must be those of the receipt just sent, or the code would
  // point to another receipt.
  auto qr = receipt_qr_url(qr_base, in.device_id, built->receipt_date, *global, built->signature.signature);
  auto qr_data = receipt_qr_data(built->signature.signature);
  // The address and the verification code are given together or both left empty.
  if (qr && qr_data) {
    qr_url = *qr;
    verification_code = receipt_verification_code(*qr_data);
  } else {
    add_warning(out.warning, "Receipt accepted by FDMS, but its QR code could not be made: " +
                                 (qr ? qr_data.error() : qr.error()));
  }

  // Adds this receipt to the day's running totals. The taxes and money lines come from the built
  // receipt, so a credit note's amounts are already negated.
  auto counters = fiscal_counters_from_json(state.if_contains("fiscalDayCounters"));
  if (type == "CREDITNOTE") add_credit_note_counters(counters, in.receipt_currency, built->taxes, built->money_lines);
  else add_sale_counters(counters, in.receipt_currency, built->taxes, built->money_lines);
  // Starting from a full copy keeps the members not touched below, such as fiscalDayNo, in the
  // saved document.
  json::object next = state;
  next["receiptCounter"] = *counter;
  next["receiptGlobalNo"] = *global;
  // receipt_from_settings reads this back for the next receipt, whose signature text includes it;
  // that is how the receipts are chained.
  next["previousReceiptHash"] = built->signature.hash;
  // An answer without a usable id leaves the last known one in place, although the result below
  // reports 0.
  if (receipt_id > 0) next["lastReceiptId"] = receipt_id;
  next["fiscalDayCounters"] = fiscal_counters_to_json(counters);
  next["updatedAt"] = store::now_iso();
  auto saved = save_fiscal_state(app, next);
  if (!saved) add_warning(out.warning, "Receipt accepted by FDMS, but the fiscal state could not be saved: " + saved.error());

  json::object& r = out.result;
  r["receiptId"] = receipt_id;
  r["receiptGlobalNo"] = *global;
  r["receiptCounter"] = *counter;
  r["fiscalDayNo"] = member_whole(state, "fiscalDayNo").value_or(0);
  r["invoiceNo"] = in.invoice_no;
  r["verificationCode"] = verification_code;
  r["qrCodeUrl"] = qr_url;
  r["receiptHash"] = built->signature.hash;
  const json::value* server_date = json::find(*answer, "serverDate");
  // Passed on as the service sent it, whatever its JSON type; null when absent.
  r["serverDate"] = server_date ? *server_date : json::value(nullptr);
  r["receiptType"] = type;
  if (const json::value* lines = built->receipt.if_contains("receiptLines")) out.lines = lines->get_array();
  return out;
}

// Without settings, or with fiscalisation switched off, the answer is success and the order is not
// touched. Otherwise the receipt is built from the order's stored figures when it has them, and
// from the items and payments passed in when it does not.
FiscalResult fiscalise_sale(const store::AppState& app, const auth::SessionState& session,
                            const std::optional<std::string>& order_id, const std::string& invoice_no,
                            const json::array& items, const json::array& payments,
                            std::optional<bool> tax_enabled) {
  auto ctx = auth::require_session(app, session);
  if (!ctx) return fiscal_failure_result(ctx.error());
  const std::string& org = ctx->companyId;
  auto loaded = load_fiscal_settings(app, org);
  if (!loaded) return fiscal_failure_result(loaded.error());
  if (!*loaded) return fiscal_success();
  const json::object& settings = **loaded;
  if (!member_true(settings, "enabled")) return fiscal_success();
  // A sale made before the device is registered waits for it.
  if (!has_credentials(settings))
    return mark_fiscal_pending(app, org, order_id, fiscal_failure_result(kCertificateMissing));

  // A sale that already carries its fiscal receipt is not submitted again;
  // one from the till is fiscalised at the figures its order stores.
  std::optional<FiguredSale> figured;
  if (order_id) {
    auto order = find_order(app, org, *order_id);
    if (!order) return fiscal_failure_result(order.error());
    // An id that names no order does not stop the sale: it goes on with the items and payments
    // from the call.
    if (*order) {
      const json::value* fiscal = (*order)->if_contains("fiscal");
      // Makes a repeated call harmless: the stored receipt is handed back and no new number is
      // used.
      if (fiscal && fiscal->is_object()) return fiscal_success(*fiscal);
      auto sale = figured_sale(**order);
      if (!sale) return fiscal_failure_result(sale.error());
      figured = std::move(*sale);
    }
  }

  // Serves both steps that can fail at the service, opening the day and submitting. Either way the
  // order is marked as pending; only the wording of the result depends on whether the service was
  // reached.
  auto unfiscalised = [&](const Failure& f) {
    return mark_fiscal_pending(app, org, order_id, is_offline(f) ? offline_sale_result() : fiscal_failure_result(f.text));
  };
  auto state = ensure_fiscal_day_open(app, session, org);
  if (!state) return unfiscalised(state.failure());

  ReceiptInput in = receipt_from_settings(settings, *state);
  in.invoice_no = invoice_no;
  // An absent tax_enabled is passed as true here, but the check that follows needs an explicit
  // true to override the settings' taxInclusive.
  in.items = collect_sale_items(items, tax_enabled.value_or(true));
  // The till sends prices with the VAT it added, so the lines carry it.
  if (tax_enabled.value_or(false)) in.tax_inclusive = true;
  in.payments = read_payments(payments);
  in.sale = std::move(figured);
  in.receipt_type = "FISCALINVOICE";
  auto submitted = submit_fiscal_receipt(app, settings, *state, std::move(in));
  if (!submitted) return unfiscalised(submitted.failure());

  std::optional<std::string> warning = submitted->warning;
  if (order_id)
    if (auto w = mark_order_fiscalised(app, org, *order_id, *submitted)) add_warning(warning, *w);
  // The result is moved out only now, because marking the order still had to store it.
  return fiscal_success(json::value(std::move(submitted->result)), std::move(warning));
}

// Unlike a sale, a credit note cannot succeed with fiscalisation switched off. An offline service
// still lets the refund be recorded without a credit note, while other failures before acceptance
// leave the order as it was.
FiscalResult fiscalise_credit_note(const store::AppState& app, const auth::SessionState& session,
                                   const std::string& order_id, const std::optional<std::string>& receipt_notes) {
  auto ctx = auth::require_session(app, session);
  if (!ctx) return fiscal_failure_result(ctx.error());
  const std::string& org = ctx->companyId;
  auto loaded = load_fiscal_settings(app, org);
  if (!loaded || !*loaded || !member_true(**loaded, "enabled"))
    return fiscal_failure_result("ZIMRA fiscalisation is disabled");
  const json::object& settings = **loaded;
  if (!has_credentials(settings)) return fiscal_failure_result(kCertificateMissing);

  auto found = find_order(app, org, order_id);
  if (!found) return fiscal_failure_result(found.error());
  if (!*found) return fiscal_failure_result("Order not found");
  const json::object& order = **found;
  // A refund recorded while the service was unreachable can still be credited with the authority.
  if (member_text(order, "status") == std::optional<std::string>("refunded") &&
      !member_true(order, "refundedWithoutFiscalCreditNote"))
    return fiscal_failure_result("Order already refunded");
  const json::value* fiscal = order.if_contains("fiscal");
  // A fiscal value that is not an object also gives no id, so the order is refused in the same way
  // as one without a receipt.
  auto credited_id = fiscal ? member_whole(*fiscal, "receiptId") : std::nullopt;
  if (!credited_id) return fiscal_failure_result("Original order has no fiscal receipt to credit");

  auto state = ensure_fiscal_day_open(app, session, org);
  if (!state)
    return is_offline(state.failure()) ? refund_without_credit_note(app, org, order_id)
                                       : fiscal_failure_result(state.error());

  ReceiptInput in = receipt_from_settings(settings, *state);
  // The credit note gets an invoice number of its own, made from the clock in milliseconds.
  in.invoice_no = "CN-" + std::to_string(store::now_millis());
  // A sale from the till is credited at its own figures, negated.
  auto sale = figured_sale(order);
  if (!sale) return fiscal_failure_result(sale.error());
  in.sale = std::move(*sale);
  // An order without stored figures is credited from its lines, with one payment for its whole
  // total: a total of 25.5 and no payment method give cash 25.5. The amounts are positive here;
  // build_fdms_receipt applies the sign.
  if (!in.sale) {
    in.items = collect_credited_items(order);
    in.payments = {FiscalPayment{member_text(order, "paymentMethod").value_or("cash"),
                                 member_number(order, "total").value_or(0.0)}};
  }
  in.receipt_notes = receipt_notes ? *receipt_notes : default_credit_note_notes(order, order_id);
  // fiscal cannot be null at this point, since credited_id was read from it.
  in.credit_note = CreditNoteReference{*credited_id, in.device_id, member_whole(*fiscal, "receiptGlobalNo").value_or(0),
                                       member_whole(*fiscal, "fiscalDayNo").value_or(0)};
  // This type decides the negative sign of the amounts and which day counters are updated.
  in.receipt_type = "CREDITNOTE";
  auto submitted = submit_fiscal_receipt(app, settings, *state, std::move(in));
  if (!submitted)
    return is_offline(submitted.failure()) ? refund_without_credit_note(app, org, order_id)
                                           : fiscal_failure_result(submitted.error());

  json::object patch;
  patch["creditNoteFiscal"] = submitted->result;
  // Clears the mark of an earlier offline refund. With status refunded and this flag false, a
  // further call stops at "Order already refunded" and no second credit note is sent.
  patch["refundedWithoutFiscalCreditNote"] = false;
  std::optional<std::string> warning = submitted->warning;
  auto updated = record_refund(app, org, order_id, std::move(patch));
  // The authority already holds the credit note, so a failed order update is reported beside the
  // success and not in place of it.
  if (!updated) add_warning(warning, "Credit note accepted by FDMS, but the sale could not be updated: " + updated.error());
  return fiscal_success(json::value(std::move(submitted->result)), std::move(warning));
}

}  // namespace vk::fiscal
