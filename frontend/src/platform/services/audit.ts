// Audit log service.
import { command, type Doc, type Envelope, type Opt } from "../bridge/command";
import { opt } from "../bridge/envelope";

export interface AuditResourceFilter {
  orgId: string;
  resource: string;
  resourceId?: string | null;
}

export const auditCommands = {
  createAuditLog: command<{ data: unknown }, Envelope<Doc>>("audit_create_audit_log_cmd"),
  getAuditLog: command<{ logId: string }, Envelope<Doc | null>>("audit_get_audit_log_cmd"),
  getAuditLogsByOrg: command<{ orgId: string; limit: Opt<number> }, Envelope<Doc[]>>("audit_get_audit_logs_by_org_cmd"),
  getAuditLogsByActor: command<{ actorId: string; limit: Opt<number> }, Envelope<Doc[]>>(
    "audit_get_audit_logs_by_actor_cmd",
  ),
  getAuditLogsByAction: command<{ orgId: string; action: string }, Envelope<Doc[]>>("audit_get_audit_logs_by_action_cmd"),
  getAuditLogsByResource: command<{ input: AuditResourceFilter }, Envelope<Doc[]>>(
    "audit_get_audit_logs_by_resource_cmd",
  ),
  getAuditLogsByDateRange: command<{ orgId: string; startDateIso: string; endDateIso: string }, Envelope<Doc[]>>(
    "audit_get_audit_logs_by_date_range_cmd",
  ),
  deleteOldAuditLogs: command<{ beforeDateIso: string }, Envelope<number>>("audit_delete_old_audit_logs_cmd"),
};

const dateText = (d: Date | string) => (d instanceof Date ? d.toISOString() : d);

export const createAuditLog = (data: unknown) => auditCommands.createAuditLog({ data });
export const getAuditLog = (logId: string) => auditCommands.getAuditLog({ logId });
export const getAuditLogsByOrg = (orgId: string, limit?: number | null) =>
  auditCommands.getAuditLogsByOrg({ orgId, limit: opt(limit) });
export const getAuditLogsByActor = (actorId: string, limit?: number | null) =>
  auditCommands.getAuditLogsByActor({ actorId, limit: opt(limit) });
export const getAuditLogsByAction = (orgId: string, action: string) =>
  auditCommands.getAuditLogsByAction({ orgId, action });
export const getAuditLogsByResource = (orgId: string, resource: string, resourceId?: string | null) =>
  auditCommands.getAuditLogsByResource({ input: { orgId, resource, resourceId: opt(resourceId) } });
export const getAuditLogsByDateRange = (orgId: string, start: Date | string, end: Date | string) =>
  auditCommands.getAuditLogsByDateRange({ orgId, startDateIso: dateText(start), endDateIso: dateText(end) });
export const deleteOldAuditLogs = (before: Date | string) =>
  auditCommands.deleteOldAuditLogs({ beforeDateIso: dateText(before) });
