// The organisation's brand colour, when one is set: the theme's primary colour
// follows it at once. Only a hex colour (#rgb or #rrggbb) is taken.
import { useSyncExternalStore } from "react";

const HEX_COLOUR = /^#(?:[0-9a-f]{3}|[0-9a-f]{6})$/i;

export function isBrandColour(text: unknown): text is string {
  return typeof text === "string" && HEX_COLOUR.test(text.trim());
}

let current: string | null = null;
const listeners = new Set<() => void>();

/** Sets (or with null clears) the primary colour; anything else than a colour is ignored. */
export function setBrandColour(colour: string | null): void {
  const next = colour === null ? null : isBrandColour(colour) ? colour.trim() : current;
  if (next === current) return;
  current = next;
  for (const listener of listeners) listener();
}

export function useBrandColour(): string | null {
  return useSyncExternalStore(
    (listener) => {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    () => current,
    () => current,
  );
}
