// Back-end health, data paths and the raw store commands (bare replies).
import { command, type Doc } from "../bridge/command";

/** Changes of the change log that could not be read, set aside in `file`; `message` is the one to show. */
export interface SetAsideNote {
  file: string;
  changes: number;
  at: string;
  cause: string;
  message: string;
}

export interface HealthRecord {
  ok: boolean;
  version: string;
  backend: string;
  /** Present only when something was set aside. */
  setAside?: SetAsideNote[];
}

export interface AppPaths {
  data_root: string;
  db_dir: string;
  secrets_dir: string;
}

export const systemCommands = {
  healthCheck: command<Record<string, never>, HealthRecord>("health_check"),
  getAppPaths: command<Record<string, never>, AppPaths>("get_app_paths"),
  listDbCollections: command<Record<string, never>, Doc[]>("list_db_collections"),
  readCollection: command<{ collection: string }, unknown[]>("read_collection"),
  writeCollection: command<{ collection: string; docs: unknown[] }, null>("write_collection"),
};

export const healthCheck = () => systemCommands.healthCheck({});
export const getAppPaths = () => systemCommands.getAppPaths({});
export const listDbCollections = () => systemCommands.listDbCollections({});
export const readCollection = (collection: string) => systemCommands.readCollection({ collection });
export const writeCollection = (collection: string, docs: unknown[]) =>
  systemCommands.writeCollection({ collection, docs });
