// Motion that ends: a glow or pulse that draws the eye repeats a few times
// and then stands still, so an idle page does no work.

export const ATTENTION_REPEATS = 3;

/** The CSS animation of a keyframes name (or emotion keyframes) played a few times. */
export const attention = (keyframes: string | { toString(): string }, seconds = 2): string =>
  `${String(keyframes)} ${seconds}s ease-in-out ${ATTENTION_REPEATS}`;
