// The headline figures (all time, with this month's orders and takings) and
// the stock health and register figures of the dashboard.
#include "analytics/builders.hpp"
#include "analytics/figures.hpp"
#include "analytics/scope.hpp"

namespace vk::analytics {

namespace {

// Holds the same keys as the full reply of overview_analytics, so a screen can read either one. A
// figure added to that reply belongs in this list too.
json::object zero_overview() {
  json::object o;
  for (const char* key : {"cashierRevenue", "customers", "expenses", "income", "inventoryLowStock",
                          "inventoryOutOfStock", "inventoryTotalItems", "netIncome", "orders", "ordersThisMonth",
                          "posRevenue", "posRevenueThisMonth", "revenue", "sales", "totalExpenses", "totalRevenue"})
    o[key] = 0;
  return o;
}

// The zero defaults let an empty initialiser stand for "no orders", as the reply without a session
// uses it.
struct RegisterFigures {
  std::uint64_t orders = 0;
  double revenue = 0;
};

// An order is placed in time by doc_date_millis, so completedAt wins over createdAt. One without a
// readable date counts as time 0 and falls outside a present-day span.
RegisterFigures completed_in(const store::OrgDocs& orders, const Span& span) {
  RegisterFigures f;
  for (const auto& o : orders)
    if (status_is(o, "completed") && span.holds(doc_date_millis(o))) {
      ++f.orders;
      f.revenue += read_number(o, "total");
    }
  return f;
}

json::object inventory_object(const StockCounts& s) {
  // Cannot wrap below zero, because each out-of-stock item is also among the items. An item whose
  // quantity is not a number is in none of the stock counts and so lands in this figure.
  std::uint64_t in_stock = s.items - s.out;
  // With 40 items, 5 out and 6 low, this gives 35 in stock, inventory progress 40 and low-stock
  // progress 6 * 100 / 40 = 15. The division drops the fraction, so 1 low of 3 gives 33, and an
  // empty catalogue is answered with 0 before dividing.
  return json::object{
      {"inStock", count_text(in_stock)},
      {"inventoryProgress", static_cast<std::int64_t>(s.items < 100 ? s.items : 100)},
      {"lowStock", count_text(s.low)},
      {"lowStockProgress", s.items == 0 ? std::int64_t{0} : static_cast<std::int64_t>(s.low * 100 / s.items)},
      {"outOfStock", count_text(s.out)},
      {"totalItems", count_text(s.items)},
  };
}

json::object pos_object(std::uint64_t total_orders, double revenue, const RegisterFigures& today,
                        const RegisterFigures& month) {
  // Order progress is the plain count capped at 100, whereas revenue is measured against 1,000, so
  // takings of 250 give 25.
  return json::object{
      {"ordersThisMonth", count_text(month.orders)},
      {"ordersToday", count_text(today.orders)},
      {"posOrdersProgress", static_cast<std::int64_t>(total_orders < 100 ? total_orders : 100)},
      {"posRevenueProgress", amount_progress(revenue, 1000)},
      {"revenue", money_text(revenue)},
      {"revenueThisMonth", money_text(month.revenue)},
      {"revenueToday", money_text(today.revenue)},
      {"totalOrders", count_text(total_orders)},
  };
}

}  // namespace

Result<json::object> overview_analytics(const store::AppState& app, const auth::SessionState& session,
                                        const OptText& org_id, std::int64_t now) {
  Scope scope = resolve_scope(app, session, org_id);
  if (scope.kind == Scope::Kind::NoSession) return zero_overview();
  if (scope.kind == Scope::Kind::OtherOrg) return err(kOtherOrganization);

  // Revenue and net as finance counts them, over all time.
  const finance::PeriodSources sources = finance::read_period_sources(app, scope.org);
  const finance::PeriodBooks books = all_time_books(sources);
  // These refer into sources and spare a second read of the same collections.
  const store::OrgDocs& invoices = sources.invoices;
  const store::OrgDocs& expenses = sources.expenses;
  const store::OrgDocs& orders = sources.posOrders;
  store::OrgDocs payments = org_docs(app, "payments", scope.org);
  store::OrgDocs items = org_docs(app, "inventory_items", scope.org);

  // Paid invoices by status, reported as "revenue"; "totalRevenue" comes from the books and is a
  // separate figure.
  double revenue = sum_with_status(invoices, "paid", "total");
  double spent = sum_with_status(expenses, "approved", "amount");
  // Payments are added whatever their status or date.
  double income = 0;
  for (const auto& p : payments) income += read_number(p, "amount");
  double pos_revenue = books.posRevenue;  // the completed orders' totals, as read_number reads them

  // This month's orders of every status, and this month's completed takings.
  Span month = this_month_span(now);
  std::uint64_t orders_this_month = 0;
  for (const auto& o : orders)
    if (month.holds(doc_date_millis(o))) ++orders_this_month;
  double pos_revenue_this_month = completed_in(orders, month).revenue;

  StockCounts stock = stock_counts(items);
  // Figures leave as JSON numbers here, not as text. inventoryLowStock includes items that are out
  // of stock, unlike lowStock in inventory_object: quantities 0, 3 and 9 at threshold 5 give 2
  // here and 1 there. "sales" joins paid invoices and completed register orders, without the
  // cashier's revenue.
  json::object out{
      {"cashierRevenue", books.cashierRevenue},
      {"customers", 0},
      {"expenses", spent},
      {"income", income},
      {"inventoryLowStock", stock.at_or_below_threshold},
      {"inventoryOutOfStock", stock.out},
      {"inventoryTotalItems", stock.items},
      {"netIncome", books.netIncome},
      {"orders", static_cast<std::uint64_t>(orders.size())},
      {"ordersThisMonth", orders_this_month},
      {"posRevenue", pos_revenue},
      {"posRevenueThisMonth", pos_revenue_this_month},
      {"revenue", revenue},
      {"sales", revenue + pos_revenue},
      {"totalExpenses", books.totalExpenses},
      {"totalRevenue", books.totalRevenue},
  };
  // The company's money is for those who may use finance.
  if (!scope.finance)
    for (const char* key : {"cashierRevenue", "expenses", "income", "netIncome", "posRevenue", "posRevenueThisMonth",
                            "revenue", "sales", "totalExpenses", "totalRevenue"})
      out.erase(key);
  // Withheld keys are absent, not zero, so a reader can tell "not shown to you" from "nothing
  // earned"; order and stock counts remain.
  return out;
}

Result<json::object> inventory_pos_analytics(const store::AppState& app, const auth::SessionState& session,
                                             const OptText& org_id, std::int64_t now) {
  Scope scope = resolve_scope(app, session, org_id);
  // Default counts pass through the same helpers as real ones, so the reply has the usual shape,
  // including "pos".
  if (scope.kind == Scope::Kind::NoSession)
    return json::object{{"inventory", inventory_object({})}, {"pos", pos_object(0, 0, {}, {})}};
  if (scope.kind == Scope::Kind::OtherOrg) return err(kOtherOrganization);

  store::OrgDocs items = org_docs(app, "inventory_items", scope.org);
  store::OrgDocs orders = org_docs(app, "pos_orders", scope.org);

  // Register totals here cover completed orders of any date, so totalOrders leaves out other
  // statuses, unlike "orders" in the overview.
  std::uint64_t completed = count_with_status(orders, "completed");
  double revenue = sum_with_status(orders, "completed", "total");
  // Both spans come from the same clock reading, so a call made around midnight cannot mix two
  // days.
  RegisterFigures today = completed_in(orders, today_span(now));
  RegisterFigures month = completed_in(orders, this_month_span(now));
  json::object out{{"inventory", inventory_object(stock_counts(items))}};
  // The register's takings are for those who may use the till or finance.
  if (scope.takings) out["pos"] = pos_object(completed, revenue, today, month);
  return out;
}

}  // namespace vk::analytics
