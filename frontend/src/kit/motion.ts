// Motion that ends: a glow or pulse that draws the eye repeats a few times
// and then stands still, so an idle page does no work. Two rounds of the
// usual 2 s glow are over within 5 s of the card appearing: each round of a
// box-shadow glow repaints the card every frame.

export const ATTENTION_REPEATS = 2;

/** The CSS animation of a keyframes name (or emotion keyframes) played a few times. */
export const attention = (keyframes: string | { toString(): string }, seconds = 2): string =>
  `${String(keyframes)} ${seconds}s ease-in-out ${ATTENTION_REPEATS}`;
