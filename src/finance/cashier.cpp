/*
 * Records till transactions and lists them back for one organisation. Creation takes the
 * organisation from the session, stamps owner, cashier and time over the payload, then hands the
 * same stamped document to the store, the ledger posting and the payment mirror. Listing resolves
 * the organisation first, parses both date bounds before it reads a document, and then filters,
 * sorts and cuts, in that order.
 */
#include "finance/cashier.hpp"

#include "accounting/record_postings.hpp"
#include "auth/account.hpp"
#include "core/unicode.hpp"
#include "finance/collections.hpp"
#include "finance/mirrors.hpp"
#include "finance/org.hpp"
#include "finance/records.hpp"
#include "finance/school_fees.hpp"
#include "finance/whole_write.hpp"
#include "finance/windows.hpp"
#include "json/amounts.hpp"
#include "store/docs.hpp"
#include "store/file.hpp"
#include "store/order.hpp"
#include "store/time.hpp"

namespace vk::finance {

namespace {

// Trimmed; empty is no bound; a bare date takes the given time of day.
Result<std::optional<std::int64_t>> filter_bound(const std::optional<std::string>& text,
                                                 std::string_view time_of_day) {
  if (!text) return std::optional<std::int64_t>();
  std::string t = unicode::trim(*text);
  if (t.empty()) return std::optional<std::int64_t>();
  // Ten characters is the length of a bare YYYY-MM-DD, which becomes YYYY-MM-DDT00:00:00 as a
  // start and YYYY-MM-DDT23:59:59 as an end. A text of another length goes to the parser as it
  // stands.
  if (t.size() == 10) t += time_of_day;
  return store::parse_time_bound(t);
}

// A transaction whose cashierId is absent or gives no id text is kept whichever cashier is asked
// for; it takes a readable, different id to drop it.
bool cashier_kept(const json::value& tx, const std::optional<std::string>& cashier_id) {
  if (!cashier_id) return true;
  const json::value* v = json::find(tx, "cashierId");
  auto id = v ? store::record_id_text(*v) : std::nullopt;
  return !id || *id == *cashier_id;
}

}  // namespace

Result<json::object> create_cashier_transaction(const store::AppState& app, const auth::SessionState& session,
                                                const json::value& data) {
  auto org = session_company(app, session);
  if (!org) return std::move(org).take_error();
  // The four fields set below replace whatever the page sent under the same names, so they come
  // after the payload is unpacked.
  auto tx = page_payload(data, "Invalid transaction payload");
  if (!tx) return tx;
  (*tx)["orgId"] = json::value(org->org);
  (*tx)["cashierId"] = json::value(org->ctx.account.id);
  (*tx)["cashierName"] = json::value(auth::user_display_name(org->ctx.account));
  (*tx)["createdAt"] = json::value(store::now_iso());
  // Rounding comes before the fee annotation, the posting and the payment copy, so that they work
  // from the amount that is stored.
  json::round_amounts_to_cents(*tx, {"amount"});
  annotate_school_fee(app, org->org, *tx);

  auto stored = store::stamp_new_org_doc(org->org, std::move(tx).value());
  if (!stored) return stored;
  // The transaction, its posting and its payment are stored together; the
  // payment mirror never fails the transaction: its failure is reported.
  WholeWrite write(app);
  write.put(kCashierTransactions, json::value(*stored));
  (void)accounting::post_cashier_record(app, org->org, json::value(*stored));
  write.put_mirror(kPayments, org->org, *stored, cashier_transaction_payment, "[finance] cashier payment sync failed: ");
  if (auto w = write.commit(); !w) return std::move(w).take_error();
  return stored;
}

Result<store::OrgDocs> list_cashier_transactions(const store::AppState& app, const auth::SessionState& session,
                                                 const CashierFilters& filters) {
  auto org = resolve_request_org(app, session, filters.orgId);
  if (!org) return std::move(org).take_error();
  auto start = filter_bound(filters.startDate, "T00:00:00");
  if (!start) return std::move(start).take_error();
  auto end = filter_bound(filters.endDate, "T23:59:59");
  if (!end) return std::move(end).take_error();
  Window window{*start, *end};
  // Only the organisation's own documents: never another's, nor ownerless ones.
  auto kept = store::view_org_docs(app, kCashierTransactions, org->org);
  if (!kept) return kept;
  kept->keep_if([&](const json::value& tx) {
        return cashier_kept(tx, filters.cashierId) && dated_inside(tx, "createdAt", window);
      })
      .sort("createdAt", store::KeyKind::Text, store::Direction::Descending);
  // The cut comes after the filter and the sort, so a limit of 20 means the newest 20 matches;
  // made earlier, it could drop matching transactions.
  if (filters.limit) kept->keep_first(static_cast<std::size_t>(*filters.limit));
  return kept;
}

}  // namespace vk::finance
