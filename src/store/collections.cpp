/*
 * Maps collection names to file names through one fixed table, which also supplies
 * KNOWN_COLLECTIONS, so the list and the mapping cannot drift apart. A name not in the table gets
 * its file name by rule. The check for plain names is separate: collection_file_name does not
 * apply it.
 */
#include "store/collections.hpp"

#include <utility>

namespace vk::store {

namespace {

struct Row {
  std::string_view collection;
  std::string_view file;
};

// In the order of KNOWN_COLLECTIONS.
constexpr Row kTable[] = {
    {"users", "users.accounts.json"},
    {"orgs", "orgs.organizations.json"},
    {"invoices", "invoices.billing.json"},
    {"payments", "payments.transactions.json"},
    {"plan_payments", "plan_payments.collection.json"},
    {"expenses", "expenses.ledger.json"},
    {"finance_settings", "finance_settings.json"},
    {"inventory_items", "inventory-items.stock.json"},
    {"pos_orders", "pos-orders.sales.json"},
    {"cashier_transactions", "cashier_transactions.json"},
    {"budgets", "budgets.json"},
    {"purchase_orders", "purchase-orders.procurement.json"},
    {"helpdesk_tickets", "helpdesk-tickets.support.json"},
    {"audit_logs", "audit_logs.collection.json"},
    {"contacts", "contacts.crm.json"},
    {"projects", "projects.work.json"},
    {"tasks", "tasks.work.json"},
    {"payroll_records", "payroll_records.json"},
    {"leave_requests", "leave_requests.json"},
    {"notifications", "notifications.system.json"},
    {"usage_logs", "usage-logs.telemetry.json"},
    {"assets", "assets.registry.json"},
    {"knowledge_base", "knowledge_base.collection.json"},
    {"user_requests", "user_requests.collection.json"},
    {"stock_movements", "stock_movements.json"},
    {"join_requests", "join_requests.json"},
    {"suppliers", "suppliers.json"},
    {"menu_categories", "menu_categories.collection.json"},
    {"menu_items", "menu_items.collection.json"},
    {"school_students", "school_students.json"},
    {"school_classes", "school_classes.json"},
    {"school_settings", "school_settings.json"},
    {"company_projects", "company_projects.json"},
    {"company_files", "company_files.json"},
    {"company_file_versions", "company_file_versions.json"},
    {"currencies", "currencies.json"},
    {"chart_of_accounts", "chart_of_accounts.json"},
    {"journal_entries", "journal_entries.json"},
    {"accounting_settings", "accounting_settings.json"},
};
// The number is repeated in the declaration and definition of KNOWN_COLLECTIONS; a row added or
// removed has to change all of them.
static_assert(std::size(kTable) == 39);

// Expands the indexes 0, 1, 2 and so on into one array entry per row, keeping the table's order.
template <std::size_t... I>
constexpr std::array<std::string_view, sizeof...(I)> names(std::index_sequence<I...>) {
  return {kTable[I].collection...};
}

}  // namespace

// Built from constants at compile time, so it can be read even while other files' globals are
// being initialized.
const std::array<std::string_view, 39> KNOWN_COLLECTIONS = names(std::make_index_sequence<39>());

std::string collection_file_name(std::string_view collection) {
  // The match is exact and case-sensitive. Many rows differ from the fallback rule, as
  // "inventory_items" does with "inventory-items.stock.json", so dropping such a row would point
  // its collection at another file.
  for (const Row& row : kTable)
    if (row.collection == collection) return std::string(row.file);
  return std::string(collection) + ".collection.json";
}

bool is_plain_collection_name(std::string_view name) {
  if (name.empty()) return false;
  for (char c : name) {
    // Explicit ranges keep the test independent of the locale. Dots, slashes, hyphens and the
    // bytes of non-ASCII characters all fail.
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    if (!ok) return false;
  }
  return true;
}

}  // namespace vk::store
