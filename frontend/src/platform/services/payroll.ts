// Payroll and HR service: payroll records, leave requests and the HR member
// list.
import { command, type Doc, type Envelope, type Opt } from "../bridge/command";
import { reduceDelete } from "../bridge/envelope";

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
  payrollCommands.getRecordsForCurrentOrg({ limit: limit ?? 500 });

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
  payrollCommands.getLeaveRequestsForCurrentOrg({ limit: limit ?? 300 });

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
