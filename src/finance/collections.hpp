// The collections the finance records live in, and those they read.
#pragma once

namespace vk::finance {

inline constexpr const char* kInvoices = "invoices";
inline constexpr const char* kPayments = "payments";
inline constexpr const char* kExpenses = "expenses";
inline constexpr const char* kBudgets = "budgets";
inline constexpr const char* kFinanceSettings = "finance_settings";
inline constexpr const char* kCashierTransactions = "cashier_transactions";
inline constexpr const char* kPosOrders = "pos_orders";
inline constexpr const char* kPayrollRecords = "payroll_records";

}  // namespace vk::finance
