// A stand-in for the desktop shell's page-side bridge, for Vitest tests of
// pages and services: records every call and answers with the handler's
// value. A handler that throws a string makes the call reject with it.
import type { InvokeArgs, ShellBridge } from "../bridge/invoke";

export interface RecordedCall {
  command: string;
  args: InvokeArgs;
}

export type FakeHandler = (command: string, args: InvokeArgs) => unknown | Promise<unknown>;

export interface FakeShell {
  calls: RecordedCall[];
  /** The argument object of the last call of `command`. */
  lastArgs(command: string): InvokeArgs | undefined;
  uninstall(): void;
}

export function installFakeShell(handler: FakeHandler = () => ({ success: true })): FakeShell {
  const calls: RecordedCall[] = [];
  const previous = window.varkona;
  const bridge: ShellBridge = {
    invoke(command, args) {
      calls.push({ command, args });
      try {
        return Promise.resolve(handler(command, args));
      } catch (reason) {
        return Promise.reject(reason);
      }
    },
  };
  window.varkona = bridge;
  return {
    calls,
    lastArgs(command) {
      for (let i = calls.length - 1; i >= 0; i--) if (calls[i].command === command) return calls[i].args;
      return undefined;
    },
    uninstall() {
      window.varkona = previous;
    },
  };
}
