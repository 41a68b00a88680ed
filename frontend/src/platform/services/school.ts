// School administration service: settings, classes, students, fees.
import { command, type Doc, type Envelope, type Opt } from "../bridge/command";
import { opt } from "../bridge/envelope";

export interface FeeSnapshotInput {
  orgId: string;
  studentId: string;
  additionalPayment?: number;
  excludeTxId?: string | null;
}

export const schoolCommands = {
  getSettings: command<{ orgId: Opt<string> }, Envelope<Doc>>("school_get_settings_cmd"),
  updateSettings: command<{ input: unknown }, Envelope<Doc>>("school_update_settings_cmd"),
  getClasses: command<{ filters: { orgId: Opt<string>; educationLevel: Opt<string> } }, Envelope<Doc[]>>(
    "school_get_classes_cmd",
  ),
  createClass: command<{ input: unknown }, Envelope<Doc>>("school_create_class_cmd"),
  updateClass: command<{ classId: string; input: unknown }, Envelope<null>>("school_update_class_cmd"),
  deleteClass: command<{ classId: string }, Envelope<null>>("school_delete_class_cmd"),
  createClassesFromTemplates: command<{ educationLevel: string }, Envelope<{ created: number }>>(
    "school_create_classes_from_templates_cmd",
  ),
  getStudents: command<{ filters: { orgId: Opt<string>; status: Opt<string> } }, Envelope<Doc[]>>(
    "school_get_students_cmd",
  ),
  getStudent: command<{ studentId: string }, Envelope<Doc>>("school_get_student_cmd"),
  createStudent: command<{ input: unknown }, Envelope<Doc>>("school_create_student_cmd"),
  updateStudent: command<{ studentId: string; input: unknown }, Envelope<null>>("school_update_student_cmd"),
  deleteStudent: command<{ studentId: string }, Envelope<null>>("school_delete_student_cmd"),
  getStudentsWithBalances: command<{ filters: { orgId: Opt<string> } }, Envelope<Doc[]>>(
    "school_get_students_with_balances_cmd",
  ),
  getStudentTermFeeBalance: command<{ studentId: string; additionalPayment: number }, Envelope<Doc>>(
    "school_get_student_term_fee_balance_cmd",
  ),
  getReceiptFeeInfo: command<{ studentId: string }, Envelope<Doc | null>>("school_get_receipt_fee_info_cmd"),
  buildFeeSnapshot: command<
    { input: { orgId: string; studentId: string; additionalPayment: number; excludeTxId: Opt<string> } },
    Doc
  >("school_build_fee_snapshot_cmd"),
  getDashboardStats: command<{ orgId: Opt<string> }, Envelope<Doc>>("school_get_dashboard_stats_cmd"),
};

export const getSchoolSettings = (orgId?: string | null) => schoolCommands.getSettings({ orgId: opt(orgId) });
export const updateSchoolSettings = (input: unknown) => schoolCommands.updateSettings({ input });
export const getSchoolClasses = (orgId?: string | null, educationLevel?: string | null) =>
  schoolCommands.getClasses({ filters: { orgId: opt(orgId), educationLevel: opt(educationLevel) } });
export const createSchoolClass = (input: unknown) => schoolCommands.createClass({ input });
export const updateSchoolClass = (classId: string, input: unknown) => schoolCommands.updateClass({ classId, input });
export const deleteSchoolClass = (classId: string) => schoolCommands.deleteClass({ classId });
export const createSchoolClassesFromTemplates = (educationLevel: string) =>
  schoolCommands.createClassesFromTemplates({ educationLevel });
export const getSchoolStudents = (orgId?: string | null, status?: string | null) =>
  schoolCommands.getStudents({ filters: { orgId: opt(orgId), status: opt(status) } });
export const getSchoolStudent = (studentId: string) => schoolCommands.getStudent({ studentId });
export const createSchoolStudent = (input: unknown) => schoolCommands.createStudent({ input });
export const updateSchoolStudent = (studentId: string, input: unknown) =>
  schoolCommands.updateStudent({ studentId, input });
export const deleteSchoolStudent = (studentId: string) => schoolCommands.deleteStudent({ studentId });
export const getSchoolStudentsWithBalances = (orgId?: string | null) =>
  schoolCommands.getStudentsWithBalances({ filters: { orgId: opt(orgId) } });
export const getStudentTermFeeBalance = (studentId: string, additionalPayment = 0) =>
  schoolCommands.getStudentTermFeeBalance({ studentId, additionalPayment });
export const getSchoolReceiptFeeInfo = (studentId: string) => schoolCommands.getReceiptFeeInfo({ studentId });
/** The bare fee snapshot (not in the envelope). */
export const buildSchoolFeeSnapshot = (input: FeeSnapshotInput) =>
  schoolCommands.buildFeeSnapshot({
    input: {
      orgId: input.orgId,
      studentId: input.studentId,
      additionalPayment: input.additionalPayment ?? 0,
      excludeTxId: opt(input.excludeTxId),
    },
  });
export const getSchoolDashboardStats = (orgId?: string | null) =>
  schoolCommands.getDashboardStats({ orgId: opt(orgId) });

// The student directory one page at a time: the students of one level whose
// number, names, class or guardian hold the search (lower-cased, cut of
// blanks), ordered by last name then first name, with their fee balances.
export interface StudentsPage {
  total: number;
  page: number;
  pageSize: number;
  rows: Doc[];
}
export const studentPageCommands = {
  getStudentsWithBalancesPage: command<
    { orgId: Opt<string>; level: string; search: string; paging: { page: number; pageSize: number } },
    Envelope<StudentsPage>
  >("school_get_students_with_balances_page_cmd"),
  searchStudents: command<{ orgId: Opt<string>; search: string; status: string; limit: number }, Envelope<StudentsPage>>(
    "school_search_students_cmd",
  ),
};
/** The first `limit` students of the status whose full name or number holds the search, with the count of all. */
export const searchSchoolStudents = (search: string, limit = 20, status = 'active', orgId?: string | null) =>
  studentPageCommands.searchStudents({ orgId: opt(orgId), search, status, limit });
export const getSchoolStudentsPage = (level: string, search: string, page: number, pageSize: number, orgId?: string | null) =>
  studentPageCommands.getStudentsWithBalancesPage({ orgId: opt(orgId), level, search, paging: { page, pageSize } });
