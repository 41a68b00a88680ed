// Payroll and HR service: payroll records, leave requests and the HR member
// list.
import { command, type Doc, type Envelope, type Opt } from "../bridge/command";
import { opt, reduceDelete } from "../bridge/envelope";

export const payrollCommands = {
  getOrgMembersForHr: command<Record<string, never>, Envelope<Doc[]>>("payroll_get_org_members_for_hr_cmd"),
  createRecord: command<{ data: unknown }, Envelope<Doc>>("payroll_create_record_cmd"),
  getRecord: command<{ recordId: string }, Envelope<Doc | null>>("payroll_get_record_cmd"),
  updateRecord: command<{ recordId: string; data: unknown }, Envelope<Doc>>("payroll_update_record_cmd"),
  deleteRecord: command<{ recordId: string }, Envelope<boolean>>("payroll_delete_record_cmd"),
  getRecordsByOrg: command<{ orgId: string }, Envelope<Doc[]>>("payroll_get_records_by_org_cmd"),
  getRecordsByPeriod: command<{ orgId: string; payPeriod: string }, Envelope<Doc[]>>(
    "payroll_get_records_by_period_cmd",
  ),
  getRecordsByEmployee: command<{ employeeId: string }, Envelope<Doc[]>>("payroll_get_records_by_employee_cmd"),
  getRecordsForCurrentOrg: command<{ limit: Opt<number> }, Envelope<Doc[]>>("payroll_get_records_for_current_org_cmd"),
  createLeaveRequest: command<{ data: unknown }, Envelope<Doc>>("payroll_create_leave_request_cmd"),
  getLeaveRequest: command<{ requestId: string }, Envelope<Doc | null>>("payroll_get_leave_request_cmd"),
  updateLeaveRequest: command<{ requestId: string; data: unknown }, Envelope<Doc>>("payroll_update_leave_request_cmd"),
  deleteLeaveRequest: command<{ requestId: string }, Envelope<boolean>>("payroll_delete_leave_request_cmd"),
  getLeaveRequestsByOrg: command<{ orgId: string }, Envelope<Doc[]>>("payroll_get_leave_requests_by_org_cmd"),
  getLeaveRequestsByStatus: command<{ orgId: string; status: string }, Envelope<Doc[]>>(
    "payroll_get_leave_requests_by_status_cmd",
  ),
  getLeaveRequestsByEmployee: command<{ employeeId: string }, Envelope<Doc[]>>(
    "payroll_get_leave_requests_by_employee_cmd",
  ),
  getLeaveRequestsForCurrentOrg: command<{ limit: Opt<number> }, Envelope<Doc[]>>(
    "payroll_get_leave_requests_for_current_org_cmd",
  ),
};

export const getOrgMembersForHR = () => payrollCommands.getOrgMembersForHr({});
export const createPayrollRecord = (data: unknown) => payrollCommands.createRecord({ data });
export const getPayrollRecord = (recordId: string) => payrollCommands.getRecord({ recordId });
export const updatePayrollRecord = (recordId: string, data: unknown) =>
  payrollCommands.updateRecord({ recordId, data });
export async function deletePayrollRecord(recordId: string) {
  return reduceDelete(await payrollCommands.deleteRecord({ recordId }), "Failed to delete payroll record");
}
export const getPayrollRecordsByOrg = (orgId: string) => payrollCommands.getRecordsByOrg({ orgId });
export const getPayrollRecordsByPeriod = (orgId: string, payPeriod: string) =>
  payrollCommands.getRecordsByPeriod({ orgId, payPeriod });
export const getPayrollRecordsByEmployee = (employeeId: string) =>
  payrollCommands.getRecordsByEmployee({ employeeId });
export const getPayrollRecordsForCurrentOrg = (limit?: number | null) =>
  payrollCommands.getRecordsForCurrentOrg({ limit: opt(limit) });

export const createLeaveRequest = (data: unknown) => payrollCommands.createLeaveRequest({ data });
export const getLeaveRequest = (requestId: string) => payrollCommands.getLeaveRequest({ requestId });
export const updateLeaveRequest = (requestId: string, data: unknown) =>
  payrollCommands.updateLeaveRequest({ requestId, data });
export async function deleteLeaveRequest(requestId: string) {
  return reduceDelete(await payrollCommands.deleteLeaveRequest({ requestId }), "Failed to delete leave request");
}
export const getLeaveRequestsByOrg = (orgId: string) => payrollCommands.getLeaveRequestsByOrg({ orgId });
export const getLeaveRequestsByStatus = (orgId: string, status: string) =>
  payrollCommands.getLeaveRequestsByStatus({ orgId, status });
export const getLeaveRequestsByEmployee = (employeeId: string) =>
  payrollCommands.getLeaveRequestsByEmployee({ employeeId });
export const getLeaveRequestsForCurrentOrg = (limit?: number | null) =>
  payrollCommands.getLeaveRequestsForCurrentOrg({ limit: opt(limit) });

type Paging = { page: number; pageSize: number };

/** The payroll and HR figures, counted over every record. */
export interface PayrollFigures {
  records: number;
  /** Distinct employee ids. */
  employees: number;
  gross: number;
  net: number;
  /** Gross less net. */
  deductions: number;
  /** The HR page's net: `net`, else `netPay`. */
  hrNet: number;
  employerCost: number;
  /** PAYE with the AIDS levy. */
  paye: number;
  nssa: number;
}
export interface PayPeriodSums {
  period: string;
  records: number;
  gross: number;
  net: number;
}
/** The records table one page at a time, with the figures over every record. */
export interface PayrollRecordsPage {
  total: number;
  page: number;
  pageSize: number;
  /** Latest pay period first. */
  rows: Doc[];
  figures: PayrollFigures;
  deductions: { tax: number; insurance: number; retirement: number; other: number };
  /** Every pay period ("Unknown" for records without one), latest first. */
  periods: PayPeriodSums[];
  /** The distinct pay periods, latest first. */
  periodNames: string[];
}
/** The leave table one page at a time, with the counts over every request. */
export interface LeavePage {
  total: number;
  page: number;
  pageSize: number;
  rows: Doc[];
  counts: { all: number; Pending: number; Approved: number; Rejected: number };
}
export const payrollPageCommands = {
  getRecordsPage: command<{ search: string; period: string; paging: Paging }, Envelope<PayrollRecordsPage>>(
    "payroll_get_records_page_cmd",
  ),
  getLeaveRequestsPage: command<{ search: string; status: string; paging: Paging }, Envelope<LeavePage>>(
    "payroll_get_leave_requests_page_cmd",
  ),
};
export const getPayrollRecordsPage = (search: string, period: string, page: number, pageSize: number) =>
  payrollPageCommands.getRecordsPage({ search, period, paging: { page, pageSize } });
export const getLeaveRequestsPage = (search: string, status: string, page: number, pageSize: number) =>
  payrollPageCommands.getLeaveRequestsPage({ search, status, paging: { page, pageSize } });

// What the audit page shows of the payroll records: the first of them (in
// list order) and the filings counted over all of them.
export interface PayrollFilingFigures {
  id: string;
  period: string;
  recordCount: number;
  totalNet: number;
  totalTax: number;
  /** Epoch milliseconds of the latest record time, or null. */
  lastUpdated: number | null;
}
export interface PayrollFilingsPage {
  total: number;
  page: number;
  pageSize: number;
  rows: Doc[];
  filings: PayrollFilingFigures[];
}
export const payrollFilingCommands = {
  getFilingsByOrg: command<{ orgId: string; paging: { page: number; pageSize: number } }, Envelope<PayrollFilingsPage>>(
    "payroll_get_filings_by_org_cmd",
  ),
};
export const getPayrollFilingsByOrg = (orgId: string, pageSize: number) =>
  payrollFilingCommands.getFilingsByOrg({ orgId, paging: { page: 0, pageSize } });
