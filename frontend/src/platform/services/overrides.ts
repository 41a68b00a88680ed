// Company override files service (the developer page).
import { command, type Doc, type Envelope } from "../bridge/command";
import { opt } from "../bridge/envelope";

export interface UpsertOverrideFileInput {
  path: string;
  content: string;
  contentType?: string | null;
}

type None = Record<string, never>;

export const overridesCommands = {
  ensureProject: command<None, Envelope<Doc>>("overrides_ensure_project_cmd"),
  listFiles: command<None, Envelope<Doc>>("overrides_list_files_cmd"),
  getFile: command<{ path: string }, Envelope<Doc>>("overrides_get_file_cmd"),
  upsertFile: command<{ input: { path: string; content: string; contentType: string | null } }, Envelope<null>>(
    "overrides_upsert_file_cmd",
  ),
  deleteFile: command<{ path: string }, Envelope<null>>("overrides_delete_file_cmd"),
  resolveOrDefault: command<{ path: string; defaultContent: string }, Envelope<Doc>>("overrides_resolve_or_default_cmd"),
  runShellCommand: command<{ input: string }, Envelope<null>>("overrides_run_shell_command_cmd"),
};

export const ensureOverrideProject = () => overridesCommands.ensureProject({});
export const listOverrideFiles = () => overridesCommands.listFiles({});
export const getOverrideFile = (path: string) => overridesCommands.getFile({ path });
export const upsertOverrideFile = (input: UpsertOverrideFileInput) =>
  overridesCommands.upsertFile({
    input: { path: input.path, content: input.content, contentType: opt(input.contentType) },
  });
export const deleteOverrideFile = (path: string) => overridesCommands.deleteFile({ path });
export const resolveOverrideOrDefault = (path: string, defaultContent: string) =>
  overridesCommands.resolveOrDefault({ path, defaultContent });
export const runOverrideShellCommand = (input: string) => overridesCommands.runShellCommand({ input });
