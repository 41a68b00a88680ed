// Users service: the members of the signed-in user's organisation and their
// module rights.
import { command, type Doc, type Envelope } from "../bridge/command";
import { reduceSuccess } from "../bridge/envelope";

export const usersCommands = {
  getMembers: command<Record<string, never>, Envelope<Doc[] | null>>("users_get_members_cmd"),
  updateAllowedModules: command<{ input: { userId: string; allowedModules: string[] } }, Envelope<null>>(
    "users_update_allowed_modules_cmd",
  ),
};

/** The members under the key `aye`; an empty list when the reply failed. */
export async function getMembers(): Promise<{ aye: Doc[] }> {
  const reply = await usersCommands.getMembers({});
  if (reply && reply.success === true && Array.isArray(reply.data)) return { aye: reply.data };
  return { aye: [] };
}
export async function updateUserAllowedModules(userId: string, allowedModules: string[]) {
  return reduceSuccess(
    await usersCommands.updateAllowedModules({ input: { userId, allowedModules } }),
    "Failed to update modules",
  );
}
