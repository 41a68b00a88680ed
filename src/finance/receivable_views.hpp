// What the Receivables tab shows: one list of the invoices (newest first),
// the school-fee balances of the students (in the register's order) and the
// completed till and sale collections (newest first), in that order; the
// figures over all of it, the invoices' status slices and six-month trend,
// and one page of the list as filtered and searched. The rules are the ones
// the tab applied when it merged every record itself.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "auth/session_state.hpp"
#include "core/result.hpp"
#include "json/json.hpp"
#include "store/org_docs.hpp"
#include "store/paged.hpp"
#include "store/search.hpp"
#include "store/paths.hpp"

namespace vk::finance {

// One row of the list, with the texts a search looks in; `doc` is the
// invoice, student or payment it stands for.
struct Receivable {
  enum class Source { Invoice, SchoolFee, Pos, Cashier };
  Source source = Source::Invoice;
  const json::value* doc = nullptr;
  std::string id;
  std::string customerName;
  std::optional<std::string> customerEmail;
  std::optional<std::string> studentNumber;
  std::string className;
  std::string termLabel;
  std::string description;
  std::string receivedBy;
  std::string status;
  double total = 0;
  std::optional<double> remaining;
};

// Every invoice as a row (status "draft" when it has none).
void add_invoice_rows(const store::OrgDocs& invoices, std::vector<Receivable>& rows);
// A row for each student with class fees above 0: "outstanding" while some
// remains, else "paid".
void add_school_rows(const json::array& students, std::vector<Receivable>& rows);
// A row for each completed sale or till payment above 0: "collected".
void add_collection_rows(const store::OrgDocs& payments, std::vector<Receivable>& rows);

// The row as the page draws it; `now_iso` stands as a school row's due date.
json::object receivable_json(const Receivable& r, const std::string& now_iso);

// An unpaid invoice whose due date has passed.
bool receivable_overdue(const Receivable& r, std::int64_t now_ms);
// {total, overdue, overdueCount, month, paid, paidCount, invoiceCount,
// collectionCount, schoolCount}.
json::object receivable_figures(const std::vector<Receivable>& rows, std::int64_t now_ms);
// The invoices' money per upper-cased status, and per local month of
// creation (the last six).
json::array receivable_status_slices(const std::vector<Receivable>& rows);
json::object receivable_trend(const std::vector<Receivable>& rows);
bool receivable_matches(const Receivable& r, const std::string& status, const store::Search& search);

struct ReceivableQuery {
  std::string status = "all";
  std::string search;
  store::PageAt at;
};

// {total, page, pageSize, rows, figures, byStatus, trend}.
json::object receivables_view(const std::vector<Receivable>& rows, const ReceivableQuery& query, std::int64_t now_ms,
                              const std::string& now_iso);
Result<json::object> receivables_page(const store::AppState& app, const auth::SessionState& session,
                                      const std::optional<std::string>& org_id, const ReceivableQuery& query);

}  // namespace vk::finance
