// What the back end would answer a command before running it: the table of
// rights it checks (commandRights.ts, made from its own), read with the
// signed-in user's access values. A page hides or disables a control whose
// command would be refused, and shows the reason.
import { COMMAND_RIGHTS } from './commandRights';

export const OWNER_ONLY = 'Only the organisation owner can perform this action';

export function moduleNotEnabled(module: string): string {
  return `The ${module} module is not enabled for your account`;
}

/**
 * The refusal the back end gives this user for the command, or null when it
 * runs the command. `effectiveModules` null means the owner (every module).
 */
export function commandRefusal(command: string, isOwner: boolean, effectiveModules: readonly string[] | null): string | null {
  const right = COMMAND_RIGHTS[command];
  if (!right || right.kind === 'no session' || right.kind === 'signed in') return null;
  if (isOwner || effectiveModules === null) return null;
  if (right.kind === 'owner') return right.refusal ?? OWNER_ONLY;
  if (right.modules.some((m) => m === 'dashboard' || effectiveModules.includes(m))) return null;
  return moduleNotEnabled(right.modules[0]);
}
