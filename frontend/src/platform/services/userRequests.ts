// User requests service: requests raised by the members of an organisation.
import { command, type Doc, type Envelope, type Opt } from "../bridge/command";
import { opt } from "../bridge/envelope";

export const userRequestsCommands = {
  create: command<{ data: unknown }, Envelope<Doc>>("user_requests_create_user_request_cmd"),
  get: command<{ requestId: string }, Envelope<Doc | null>>("user_requests_get_user_request_cmd"),
  update: command<{ requestId: string; data: unknown }, Envelope<Doc>>("user_requests_update_user_request_cmd"),
  delete: command<{ requestId: string }, Envelope<boolean>>("user_requests_delete_user_request_cmd"),
  getByOrg: command<{ orgId: string }, Envelope<Doc[]>>("user_requests_get_user_requests_by_org_cmd"),
  getByUser: command<{ userId: string }, Envelope<Doc[]>>("user_requests_get_user_requests_by_user_cmd"),
  getByStatus: command<{ orgId: string; status: string }, Envelope<Doc[]>>(
    "user_requests_get_user_requests_by_status_cmd",
  ),
  getForCurrentOrg: command<{ limit: Opt<number> }, Envelope<Doc[]>>(
    "user_requests_get_user_requests_for_current_org_cmd",
  ),
};

export const createUserRequest = (data: unknown) => userRequestsCommands.create({ data });
export const getUserRequest = (requestId: string) => userRequestsCommands.get({ requestId });
export const updateUserRequest = (requestId: string, data: unknown) =>
  userRequestsCommands.update({ requestId, data });
export const deleteUserRequest = (requestId: string) => userRequestsCommands.delete({ requestId });
export const getUserRequestsByOrg = (orgId: string) => userRequestsCommands.getByOrg({ orgId });
export const getUserRequestsByUser = (userId: string) => userRequestsCommands.getByUser({ userId });
export const getUserRequestsByStatus = (orgId: string, status: string) =>
  userRequestsCommands.getByStatus({ orgId, status });
export const getUserRequestsForCurrentOrg = (limit?: number | null) =>
  userRequestsCommands.getForCurrentOrg({ limit: opt(limit) });
