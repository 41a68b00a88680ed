// Join requests service: a person's requests to join a company.
import { command, type Doc, type Envelope } from "../bridge/command";
import { reduceSuccess } from "../bridge/envelope";

export interface CreateJoinRequestInput {
  orgId: string;
  userEmail: string;
  userName: string;
}

export interface OfflineJoinRequest {
  companyId: string;
  userId: string;
  userEmail: string;
  userName: string;
  status: string;
  requestedAt: number;
}

export const joinRequestsCommands = {
  create: command<{ input: CreateJoinRequestInput }, Envelope<Doc>>("join_requests_create_cmd"),
  getForCurrentOrg: command<Record<string, never>, Envelope<Doc[]>>("join_requests_get_for_current_org_cmd"),
  approve: command<{ requestId: string }, Envelope<null>>("join_requests_approve_cmd"),
  reject: command<{ requestId: string }, Envelope<null>>("join_requests_reject_cmd"),
  importOffline: command<{ requests: OfflineJoinRequest[] }, Envelope<{ imported: number }>>(
    "join_requests_import_offline_cmd",
  ),
};

export const createJoinRequest = (input: CreateJoinRequestInput) =>
  joinRequestsCommands.create({ input: { orgId: input.orgId, userEmail: input.userEmail, userName: input.userName } });
export const getJoinRequestsForCurrentOrg = () => joinRequestsCommands.getForCurrentOrg({});
export async function approveJoinRequest(requestId: string) {
  return reduceSuccess(await joinRequestsCommands.approve({ requestId }), "Failed to approve request");
}
export async function rejectJoinRequest(requestId: string) {
  return reduceSuccess(await joinRequestsCommands.reject({ requestId }), "Failed to reject request");
}
export const importOfflineJoinRequests = (requests: OfflineJoinRequest[]) =>
  joinRequestsCommands.importOffline({ requests });
