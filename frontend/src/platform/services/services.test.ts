import { afterEach, beforeEach, describe, expect, it } from "vitest";
import namesText from "./__fixtures__/command-names.txt?raw";
import * as services from "./index";
import { installFakeShell, type FakeShell } from "../testing/fakeShell";

let shell: FakeShell;
let reply: unknown;

beforeEach(() => {
  reply = { success: true };
  shell = installFakeShell(() => reply);
});
afterEach(() => shell.uninstall());

function commandNames(): string[] {
  const names: string[] = [];
  for (const mod of Object.values(services)) {
    for (const [key, value] of Object.entries(mod)) {
      if (!key.endsWith("Commands")) continue;
      for (const fn of Object.values(value as Record<string, { command: string }>)) names.push(fn.command);
    }
  }
  return names;
}

describe("service modules", () => {
  it("bind every back-end command exactly once", () => {
    const expected = namesText.trim().split("\n").sort();
    const bound = commandNames();
    expect(new Set(bound).size).toBe(bound.length);
    expect([...bound].sort()).toEqual(expected);
  });

  it("number 26 domains besides the system commands", () => {
    expect(Object.keys(services).filter((k) => k !== "system")).toHaveLength(26);
  });
});

describe("argument writing", () => {
  it("sends an optional argument left undefined as null", async () => {
    await services.finance.getPaymentsByOrg();
    expect(shell.lastArgs("finance_get_payments_by_org_cmd")).toEqual({ orgId: null });
    await services.crm.getContactsForCurrentOrg();
    expect(shell.lastArgs("crm_get_contacts_for_current_org_cmd")).toEqual({ limit: null });
    await services.fiscal.fiscalisePosCreditNote("o1");
    expect(shell.lastArgs("fiscal_fiscalise_credit_note_cmd")).toEqual({ orderId: "o1", receiptNotes: null });
  });

  it("sends the finance pages' views with their range, filters and page", async () => {
    const start = new Date(Date.UTC(2024, 2, 5, 0, 0, 0));
    await services.finance.getReportDigest("org1", start, null, true);
    expect(shell.lastArgs("finance_get_report_digest_cmd")).toEqual({ orgId: "org1", range: { startDate: "2024-03-05T00:00:00.000Z", custom: true } });
    await services.finance.getDashboardDigest("org1", null, null);
    expect(shell.lastArgs("finance_get_dashboard_digest_cmd")).toEqual({ orgId: "org1", range: {} });
    const view = { search: "taxi", category: "all", status: "pending", from: "", to: "", sortKey: "amount", direction: "asc" };
    await services.finance.getExpenseView("org1", view, 2, 50);
    expect(shell.lastArgs("finance_get_expense_view_cmd")).toEqual({ orgId: "org1", view, paging: { page: 2, pageSize: 50 } });
  });

  it("turns date objects into ISO text and leaves other bounds out", async () => {
    const start = new Date(Date.UTC(2024, 2, 5, 0, 0, 0));
    await services.finance.getFinancialSummary("org1");
    expect(shell.lastArgs("finance_get_financial_summary_cmd")).toEqual({ input: { orgId: "org1" } });
    await services.finance.getFinancialSummary("org1", start, "2024-04-01" as unknown as Date);
    expect(shell.lastArgs("finance_get_financial_summary_cmd")).toEqual({
      input: { orgId: "org1", startDate: "2024-03-05T00:00:00.000Z" },
    });
    await services.finance.getInvoicesByOrg("org1");
    expect(shell.lastArgs("finance_get_invoices_by_org_cmd")).toEqual({ orgId: "org1", range: {} });
    await services.accounting.getAccountingStatements(undefined, start, new Date("invalid"));
    expect(shell.lastArgs("accounting_get_statements_cmd")).toEqual({
      orgId: null,
      range: { startDate: "2024-03-05T00:00:00.000Z" },
    });
    await services.finance.getCashierTransactionsFiltered();
    expect(shell.lastArgs("finance_get_cashier_transactions_filtered_cmd")).toEqual({ filters: null });
  });

  it("applies the front-end defaults", async () => {
    // No fixed number of payroll records or leave requests: the pages count them on the back end.
    await services.payroll.getLeaveRequestsForCurrentOrg();
    expect(shell.lastArgs("payroll_get_leave_requests_for_current_org_cmd")).toEqual({ limit: null });
    await services.payroll.getPayrollRecordsForCurrentOrg();
    expect(shell.lastArgs("payroll_get_records_for_current_org_cmd")).toEqual({ limit: null });
    await services.accounting.getJournalEntries();
    expect(shell.lastArgs("accounting_get_journal_entries_cmd")).toEqual({ orgId: null, limit: 100 });
    await services.projects.getProjectsForCurrentOrg();
    expect(shell.lastArgs("projects_get_projects_for_current_org_cmd")).toEqual({ limit: 200 });
    await services.finance.getFinanceMonthlyTrends("o");
    expect(shell.lastArgs("finance_get_finance_monthly_trends_cmd")).toEqual({ input: { orgId: "o", months: 6 } });
    await services.analytics.getReportsPageData();
    expect(shell.lastArgs("analytics_get_reports_page_data_cmd")).toEqual({ input: { range: "30d" } });
  });

  it("sends an empty object where the back end requires one", async () => {
    await services.inventory.getStockMovements();
    expect(shell.lastArgs("inventory_get_stock_movements_cmd")).toEqual({ filters: {} });
    await services.pos.syncInventoryItemToPOS({ inventoryItemId: "i", categoryId: "c" });
    expect(shell.lastArgs("pos_sync_inventory_to_pos_cmd")).toEqual({
      input: { inventoryItemId: "i", categoryId: "c", options: {} },
    });
  });

  it("assembles argument records from separate parameters", async () => {
    await services.finance.updateBudgetStatus("b1", "approved");
    expect(shell.lastArgs("finance_update_budget_status_cmd")).toEqual({ input: { budgetId: "b1", status: "approved" } });
    await services.finance.updateBudgetStatus("b1", "approved", "u1");
    expect(shell.lastArgs("finance_update_budget_status_cmd")).toEqual({
      input: { budgetId: "b1", status: "approved", approvedBy: "u1" },
    });
    await services.projects.migrateTaskStatuses("todo", "done");
    expect(shell.lastArgs("projects_migrate_task_statuses_cmd")).toEqual({ input: { fromStatus: "todo", toStatus: "done" } });
  });

  it("leaves absent keys out of the sign-in registration", async () => {
    await services.auth.registerOwnerAccount({ email: "a@b.c", password: "pw", companyName: "Acme", lastName: null });
    expect(shell.lastArgs("auth_register_owner")).toEqual({ email: "a@b.c", password: "pw", companyName: "Acme" });
  });

  it("never sends the shared states", () => {
    for (const call of shell.calls) {
      expect(Object.keys(call.args)).not.toContain("app");
      expect(Object.keys(call.args)).not.toContain("session");
    }
  });
});

describe("reduced replies", () => {
  const deletes: Array<[string, () => Promise<unknown>, string]> = [
    ["deleteBudget", () => services.finance.deleteBudget("x"), "Failed to delete budget"],
    ["deleteContact", () => services.crm.deleteContact("x"), "Failed to delete contact"],
    ["deleteCurrency", () => services.currencies.deleteCurrency("x"), "Failed to delete currency"],
    ["deleteInventoryItem", () => services.inventory.deleteInventoryItem("x"), "Failed to delete inventory item"],
    ["deleteLeaveRequest", () => services.payroll.deleteLeaveRequest("x"), "Failed to delete leave request"],
    ["deletePayrollRecord", () => services.payroll.deletePayrollRecord("x"), "Failed to delete payroll record"],
    ["deleteProject", () => services.projects.deleteProject("x"), "Failed to delete project"],
    ["deletePurchaseOrder", () => services.purchaseOrders.deletePurchaseOrder("x"), "Failed to delete purchase order"],
    ["deleteStockMovement", () => services.inventory.deleteStockMovement("x"), "Failed to delete stock movement"],
    ["deleteSupplier", () => services.inventory.deleteSupplier("x"), "Failed to delete supplier"],
    ["deleteTask", () => services.projects.deleteTask("x"), "Failed to delete task"],
  ];

  it.each(deletes)("%s succeeds only on success with a truthy data", async (_name, call, text) => {
    reply = { success: true, data: true };
    await expect(call()).resolves.toEqual({ success: true });
    reply = { success: true, data: false };
    await expect(call()).resolves.toEqual({ success: false, error: text });
    reply = { success: false, error: "Budget not found" };
    await expect(call()).resolves.toEqual({ success: false, error: "Budget not found" });
  });

  it("approvals and module rights need only success", async () => {
    reply = { success: true };
    await expect(services.admin.approveJoinRequest("r")).resolves.toEqual({ success: true });
    await expect(services.joinRequests.rejectJoinRequest("r")).resolves.toEqual({ success: true });
    await expect(services.users.updateUserAllowedModules("u", ["pos"])).resolves.toEqual({ success: true });
    reply = { success: false };
    await expect(services.joinRequests.approveJoinRequest("r")).resolves.toEqual({
      success: false,
      error: "Failed to approve request",
    });
    await expect(services.admin.rejectJoinRequest("r")).resolves.toEqual({
      success: false,
      error: "Failed to reject request",
    });
    await expect(services.users.updateUserAllowedModules("u", [])).resolves.toEqual({
      success: false,
      error: "Failed to update modules",
    });
  });

  it("receipt design: data or null, and the save's fixed text", async () => {
    reply = { success: true, data: { settings: {} } };
    await expect(services.receipt.getReceiptDesignForCurrentOrg()).resolves.toEqual({ settings: {} });
    await expect(services.receipt.updateReceiptDesignForCurrentOrg({})).resolves.toEqual({
      success: true,
      data: { settings: {} },
    });
    reply = { success: false };
    await expect(services.receipt.getReceiptDesignForCurrentOrg()).resolves.toBeNull();
    await expect(services.receipt.updateReceiptDesignForCurrentOrg({})).resolves.toEqual({
      success: false,
      error: "Failed to save receipt design",
    });
  });

  it("bulk imports place the counts beside success", async () => {
    reply = { success: true, data: { created: 2, updated: 1, skipped: 0, errors: [] } };
    await expect(services.inventory.bulkUpsertInventoryItems([], true)).resolves.toEqual({
      success: true,
      created: 2,
      updated: 1,
      skipped: 0,
      errors: [],
    });
    expect(shell.lastArgs("inventory_bulk_upsert_items_cmd")).toEqual({ rows: [], options: { updateExisting: true } });
    reply = { success: false };
    await expect(services.inventory.bulkUpsertSuppliers([])).resolves.toEqual({ success: false, error: "Import failed" });
  });

  it("getMembers puts the list under aye, empty on failure or null data", async () => {
    reply = { success: true, data: [{ id: "u1" }] };
    await expect(services.users.getMembers()).resolves.toEqual({ aye: [{ id: "u1" }] });
    reply = { success: true, data: null };
    await expect(services.users.getMembers()).resolves.toEqual({ aye: [] });
    reply = { success: false, error: "Not signed in" };
    await expect(services.users.getMembers()).resolves.toEqual({ aye: [] });
  });

  it("a rejected call rejects the exported function with the identical string", async () => {
    shell.uninstall();
    shell = installFakeShell(() => {
      throw "invalid args `limit` for command `users_get_members_cmd`: x";
    });
    await expect(services.users.getMembers()).rejects.toBe("invalid args `limit` for command `users_get_members_cmd`: x");
    await expect(services.finance.deleteBudget("b")).rejects.toBe(
      "invalid args `limit` for command `users_get_members_cmd`: x",
    );
  });
});
