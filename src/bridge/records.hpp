// The typed argument records of the commands, with their readers.
// A record arrives as an object keyed by field name (members examined in
// ascending key order, unknown keys passed over) or as an array in
// declaration order. read_record gives the record or the refusal detail
// ("missing field `orderId`", "invalid type: null, expected struct X", ...).
// Field names are the JSON keys.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.hpp"
#include "json/json.hpp"
#include "json/record_reader.hpp"

namespace vk::bridge {

using json::describe;
using json::invalid_type;
using json::invalid_value;

// Declared without a general definition: each record supplies its own specialisation, and a type
// that has none fails at link time.
template <class R>
Result<R> read_record(const json::value& v);

using OptText = std::optional<std::string>;

// In the array form ["p1","u1"] gives projectId "p1" and userId "u1".
struct AddMemberToProjectInput { std::string projectId; std::string userId; };
struct AnalyticsOrgInput { OptText orgId; };
// resourceId may be absent or null in an object, but the array form needs a third element, null if
// there is none.
struct AuditResourceFilterInput { std::string orgId; std::string resource; OptText resourceId; };
struct BudgetAnalyticsInput { OptText orgId; OptText period; };
// additionalPayment is 0 when left out; an explicit null for it is refused.
struct BuildSchoolFeeSnapshotInput { std::string orgId; std::string studentId; double additionalPayment = 0; OptText excludeTxId; };
// Left out, the flag stays false, so updating existing entries has to be asked for.
struct BulkUpsertOptions { bool updateExisting = false; };
// limit has no default here: none reaches the command, which has to deal with it, unlike the limit
// of StockMovementFilters.
struct CashierTransactionFiltersInput { OptText orgId; OptText cashierId; OptText startDate; OptText endDate; std::optional<std::uint64_t> limit; };
// reference can be left out of both forms, even as the last array element.
struct CompletePosOrderInput { std::string orderId; std::string method; OptText reference; };
struct CreateJoinRequestInput { std::string orgId; std::string userEmail; std::string userName; };
// decimals is required, so the 0 only gives a fresh record a defined value and never stands in for
// an absent one.
struct CurrencyInput { std::string code; std::string symbol; std::int64_t decimals = 0; };
struct DateRangeInput { OptText startDate; OptText endDate; };
// The expenses page's search, filters and order (finance::ExpenseView).
struct ExpenseViewInput { OptText search; OptText category; OptText status; OptText from; OptText to; OptText sortKey; OptText direction; };
struct FinancialSummaryInput { OptText orgId; OptText startDate; OptText endDate; };
// The 0 is no default for callers: a record without amount is refused.
struct InitiatePosPaynowPaymentInput { std::string orgId; double amount = 0; OptText msisdn; OptText method; };
struct MonthlyTrendsInput { OptText orgId; std::optional<std::uint64_t> months; };
// Every member is required, requestedAt included, so its 0 is never what an incomplete record ends
// up with.
struct OfflineJoinRequestInput { std::string companyId; std::string userId; std::string userEmail; std::string userName; std::string status; std::int64_t requestedAt = 0; };
// One page of a table the back end pages (store::PageAt).
struct PageInput { std::uint64_t page = 0; std::uint64_t pageSize = 25; };
struct ProjectsByStatusInput { std::string orgId; std::string status; };
struct ReportsPageInput { OptText range; };
// The financial reports' range; `custom` when its days were chosen.
struct ReportRangeInput { OptText startDate; OptText endDate; bool custom = false; };
struct SchoolBalancesFilters { OptText orgId; };
struct SchoolClassesFilters { OptText orgId; OptText educationLevel; };
struct SchoolStudentsFilters { OptText orgId; OptText status; };
struct StatusMigrationInput { std::string fromStatus; std::string toStatus; };
// movementType is also filled from the key "type". An object with only "type" gives that value
// with limit 100, while a null limit is refused, because the member is not optional.
struct StockMovementFilters { OptText itemId; OptText movementType; std::uint64_t limit = 100; };
// options is kept as raw JSON and not checked by the reader. Left out, it stays a
// default-constructed value; a null that was sent is accepted.
struct SyncInventoryToPosInput { std::string inventoryItemId; std::string categoryId; json::value options; };
// An empty object is valid and gives three times none, but an empty array is refused.
struct SyncLocalOrgInput { OptText companyId; OptText companyName; OptText email; };
struct TasksByStatusInput { std::string orgId; std::string status; };
struct UpdateBudgetStatusInput { std::string budgetId; std::string status; OptText approvedBy; };
struct UpdateUserAllowedModulesInput { std::string userId; std::vector<std::string> allowedModules; };
// It has the same fields as UpdateUserAllowedModulesInput; being a type of its own, it has its own
// reader and its own name in refusal texts.
struct UpdateUserModulesInput { std::string userId; std::vector<std::string> allowedModules; };
struct UpsertOverrideFileInput { std::string path; std::string content; OptText contentType; };
// The array form needs all five elements, so a profile with names alone is sent as
// ["A","B",null,null,null].
struct UserProfileInput { std::string firstName; std::string lastName; OptText username; OptText phone; OptText imageUrl; };

// A specialisation must be declared before the first use that would instantiate it, hence this
// list in the header. A new record needs its struct, a line here and a VK_RECORD table with the
// same member order.
#define VK_DECLARE_RECORD(R) template <> Result<R> read_record<R>(const json::value& v);
VK_DECLARE_RECORD(AddMemberToProjectInput)
VK_DECLARE_RECORD(AnalyticsOrgInput)
VK_DECLARE_RECORD(AuditResourceFilterInput)
VK_DECLARE_RECORD(BudgetAnalyticsInput)
VK_DECLARE_RECORD(BuildSchoolFeeSnapshotInput)
VK_DECLARE_RECORD(BulkUpsertOptions)
VK_DECLARE_RECORD(CashierTransactionFiltersInput)
VK_DECLARE_RECORD(CompletePosOrderInput)
VK_DECLARE_RECORD(CreateJoinRequestInput)
VK_DECLARE_RECORD(CurrencyInput)
VK_DECLARE_RECORD(DateRangeInput)
VK_DECLARE_RECORD(PageInput)
VK_DECLARE_RECORD(ExpenseViewInput)
VK_DECLARE_RECORD(FinancialSummaryInput)
VK_DECLARE_RECORD(InitiatePosPaynowPaymentInput)
VK_DECLARE_RECORD(MonthlyTrendsInput)
VK_DECLARE_RECORD(OfflineJoinRequestInput)
VK_DECLARE_RECORD(ProjectsByStatusInput)
VK_DECLARE_RECORD(ReportsPageInput)
VK_DECLARE_RECORD(ReportRangeInput)
VK_DECLARE_RECORD(SchoolBalancesFilters)
VK_DECLARE_RECORD(SchoolClassesFilters)
VK_DECLARE_RECORD(SchoolStudentsFilters)
VK_DECLARE_RECORD(StatusMigrationInput)
VK_DECLARE_RECORD(StockMovementFilters)
VK_DECLARE_RECORD(SyncInventoryToPosInput)
VK_DECLARE_RECORD(SyncLocalOrgInput)
VK_DECLARE_RECORD(TasksByStatusInput)
VK_DECLARE_RECORD(UpdateBudgetStatusInput)
VK_DECLARE_RECORD(UpdateUserAllowedModulesInput)
VK_DECLARE_RECORD(UpdateUserModulesInput)
VK_DECLARE_RECORD(UpsertOverrideFileInput)
VK_DECLARE_RECORD(UserProfileInput)
#undef VK_DECLARE_RECORD

}  // namespace vk::bridge
