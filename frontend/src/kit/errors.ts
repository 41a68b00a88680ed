// Errors in plain words: what happened and what to do, for the texts the
// bridge, the network and the libraries write. A text the back end wrote for
// people is shown as it is.

export interface PlainError {
  /** What the person reads. */
  said: string;
  /** The original text, shown under Details; null when `said` is the original. */
  original: string | null;
}

/** The outside services a page calls, as the plain words name them ("… could not be reached"). */
export const SERVICES = {
  tax: "The tax authority's service",
  payments: 'The payment service',
  rates: 'The exchange-rate service',
  email: 'The e-mail service',
} as const;

export type ServiceName = (typeof SERVICES)[keyof typeof SERVICES];

const UNREACHABLE = 'could not be reached. Check the connection and try again.';

const RULES: Array<[RegExp, (service: string) => string]> = [
  // Before the "certificate" of an unreachable service: no device certificate is stored yet.
  [/device certificate not configured/i,
    () => 'The fiscal device is not registered yet. Register it in the ZIMRA panel of the till, then try again.'],
  [/error sending request|failed to fetch|network ?error|connection (refused|reset|timed out)|timed? ?out|dns error|could not resolve host|certificate/i,
    (service) => `${service} ${UNREACHABLE}`],
  [/data root is busy|database is locked|resource busy|locked by another/i, () => 'Another window or tool is using the data. Try again in a moment.'],
  [/NO_SHELL_BRIDGE|bridge is not available|window\.varkona/i, () => "The app's data service is not running. Restart the app and try again."],
  [/^Command .+ not (found|allowed)|invalid args|is not a function|is not defined|cannot read propert|unexpected token|JSON|TypeError|ReferenceError|SyntaxError|os error \d+|\bpanicked\b/i,
    () => 'Something went wrong in the app. Try again; if it happens again, restart the app.'],
];

/** The plain words for an error text; `service` names what was called when it could not be reached. */
export function plainError(text: string, service = 'The service'): PlainError {
  const original = text.trim();
  for (const [pattern, say] of RULES) if (pattern.test(original)) return { said: say(service), original };
  return { said: original, original: null };
}

/** The text of anything thrown or rejected. */
export function thrownText(err: unknown, fallback = 'An error occurred'): string {
  if (err instanceof Error) return err.message;
  if (typeof err === 'string' && err) return err;
  if (err && typeof err === 'object' && typeof (err as { message?: unknown }).message === 'string') return (err as { message: string }).message;
  return fallback;
}
