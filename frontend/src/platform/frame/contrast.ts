// Readable colours: the contrast of two colours as the WCAG reckons it, and a
// text colour darkened until it reads on its background.
import { darken, decomposeColor, getContrastRatio, hslToRgb } from '@mui/material/styles';

export const READABLE = 4.5;

/** The darkest light surface text stands on (a card tinted with a colour, the page's background). */
export const TINTED_SURFACE = '#e2ecef';

/** The colour a tint of `colour` at `opacity` makes over white, as an rgb() text. */
export function tintOverWhite(colour: string, opacity: number): string {
  const d = decomposeColor(colour);
  const rgb = d.type.startsWith('hsl') ? decomposeColor(hslToRgb(colour)).values : d.values;
  const mix = (v: number) => Math.round(255 - (255 - v) * opacity);
  return `rgb(${mix(rgb[0])}, ${mix(rgb[1])}, ${mix(rgb[2])})`;
}

/** `colour`, darkened in steps until it has 4.5:1 on `background`. */
export function readableOn(colour: string, background = '#ffffff'): string {
  let c = colour;
  for (let i = 0; i < 12 && getContrastRatio(c, background) < READABLE; i++) c = darken(c, 0.12);
  return c;
}

export const contrastOf = getContrastRatio;
