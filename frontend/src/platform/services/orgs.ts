// Organisations service: create, read, search and sync the local company.
import { command, type Doc, type Envelope, type Opt } from "../bridge/command";
import { opt } from "../bridge/envelope";

export interface SyncLocalOrgInput {
  companyId?: string | null;
  companyName?: string | null;
  email?: string | null;
}

export const orgsCommands = {
  create: command<{ data: unknown }, Envelope<Doc>>("org_create_cmd"),
  get: command<{ orgId: string }, Envelope<Doc>>("org_get_cmd"),
  search: command<{ query: string; limit: Opt<number> }, Envelope<Doc[]>>("org_search_cmd"),
  syncLocal: command<{ input: Opt<SyncLocalOrgInput> }, Envelope<Doc>>("org_sync_local_cmd"),
};

export const createOrganization = (data: unknown) => orgsCommands.create({ data });
export const getOrganization = (orgId: string) => orgsCommands.get({ orgId });
export const searchOrgsBridge = (query: string, limit?: number | null) =>
  orgsCommands.search({ query, limit: opt(limit) });
export const syncLocalOrganization = (input?: SyncLocalOrgInput | null) => orgsCommands.syncLocal({ input: opt(input) });
