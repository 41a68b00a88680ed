// Command functions: one per back-end command, bound to its exact name. Each
// forwards its argument object to invokeCommand and returns the outcome
// unchanged, without waiting for or inspecting the reply.
import { invokeCommand, type InvokeArgs } from "./invoke";
import type { ApiResponse } from "./envelope";

export type Doc = Record<string, unknown>;
/** A reply in the envelope. */
export type Envelope<T = unknown> = ApiResponse<T>;

export interface CommandFn<A extends InvokeArgs, R> {
  (args: A): Promise<R>;
  readonly command: string;
}

export function command<A extends InvokeArgs = Record<string, never>, R = Envelope>(name: string): CommandFn<A, R> {
  const fn = ((args: A) => invokeCommand<R>(name, (args ?? {}) as InvokeArgs)) as CommandFn<A, R>;
  Object.defineProperty(fn, "command", { value: name });
  return fn;
}

/** The optional text/number/record arguments of a command. */
export type Opt<T> = T | null;

/** Date range record: bounds left out when not given. */
export interface DateRange {
  startDate?: string;
  endDate?: string;
}
