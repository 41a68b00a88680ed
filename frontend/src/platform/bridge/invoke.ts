// The one way the page reaches the back end: a command name and one object of
// named camelCase arguments, forwarded to the desktop shell's page-side bridge.
// The promise resolves with the reply's JSON value exactly as the command wrote
// it (the { success, data, error } envelope, or a bare value) and rejects with
// the rejection value, a plain string (never an Error object).

export type InvokeArgs = Record<string, unknown>;
export type InvokeOptions = Record<string, unknown>;

/** The bridge object the shell injects at document start (top frame only). */
export interface ShellBridge {
  invoke(command: string, args: InvokeArgs, options?: InvokeOptions): Promise<unknown>;
}

declare global {
  interface Window {
    varkona?: ShellBridge;
  }
}

/** Text of the rejection when the page runs outside the desktop shell. */
export const NO_SHELL_BRIDGE = "The desktop shell bridge is not available";

function bridge(): ShellBridge | undefined {
  if (typeof window === "undefined") return undefined;
  const b = window.varkona;
  return b && typeof b.invoke === "function" ? b : undefined;
}

/** Whether the shell's page-side bridge is present in this window. */
export function hasShellBridge(): boolean {
  return bridge() !== undefined;
}

/** Calls one back-end command; see the module comment for the outcome. */
export function invokeCommand<T = unknown>(
  command: string,
  args: InvokeArgs = {},
  options?: InvokeOptions,
): Promise<T> {
  const b = bridge();
  if (!b) return Promise.reject(NO_SHELL_BRIDGE);
  return b.invoke(command, args ?? {}, options) as Promise<T>;
}

/** Calls a shell operation ("plugin:app|version" and the like). */
export function invokeShell<T = unknown>(operation: string, args: InvokeArgs = {}): Promise<T> {
  return invokeCommand<T>(`plugin:${operation}`, args);
}
