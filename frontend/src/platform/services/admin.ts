// Administration service: the owner's panel, organisation profile, join
// request decisions, module rights and the device's local users and companies.
import { command, type Doc, type Envelope } from "../bridge/command";
import { reduceSuccess } from "../bridge/envelope";

export const adminCommands = {
  loadPanel: command<Record<string, never>, Doc>("admin_load_panel_cmd"),
  updateOrg: command<{ companyId: string; patch: unknown }, Envelope<Doc>>("admin_update_org_cmd"),
  approveJoinRequest: command<{ requestId: string }, Envelope<null>>("admin_approve_join_request_cmd"),
  rejectJoinRequest: command<{ requestId: string }, Envelope<null>>("admin_reject_join_request_cmd"),
  updateUserModules: command<{ input: { userId: string; allowedModules: string[] } }, Envelope<null>>(
    "admin_update_user_modules_cmd",
  ),
  listLocalUsers: command<Record<string, never>, Envelope<Doc[]>>("admin_list_local_users_cmd"),
  deleteLocalUser: command<{ userId: string }, Envelope<null>>("admin_delete_local_user_cmd"),
  listLocalCompanies: command<Record<string, never>, Envelope<Doc[]>>("admin_list_local_companies_cmd"),
  deleteLocalCompany: command<{ companyId: string }, Envelope<null>>("admin_delete_local_company_cmd"),
};

/** The administration panel object itself (not in the envelope). */
export const loadAdminPanel = () => adminCommands.loadPanel({});
export const updateOrganization = (companyId: string, patch: unknown) => adminCommands.updateOrg({ companyId, patch });
export async function approveJoinRequest(requestId: string) {
  return reduceSuccess(await adminCommands.approveJoinRequest({ requestId }), "Failed to approve request");
}
export async function rejectJoinRequest(requestId: string) {
  return reduceSuccess(await adminCommands.rejectJoinRequest({ requestId }), "Failed to reject request");
}
export const updateUserModules = (userId: string, allowedModules: string[]) =>
  adminCommands.updateUserModules({ input: { userId, allowedModules } });
export const listLocalUsers = () => adminCommands.listLocalUsers({});
export const deleteLocalUser = (userId: string) => adminCommands.deleteLocalUser({ userId });
export const listLocalCompanies = () => adminCommands.listLocalCompanies({});
export const deleteLocalCompany = (companyId: string) => adminCommands.deleteLocalCompany({ companyId });
