// The Inter typeface in the four weights the theme uses, from font files
// bundled into the build, plus the metric-matched local Arial fallback.
import "@fontsource/inter/400.css";
import "@fontsource/inter/500.css";
import "@fontsource/inter/600.css";
import "@fontsource/inter/700.css";

export const interFallbackFace = {
  "@font-face": {
    fontFamily: "Inter Fallback",
    src: 'local("Arial")',
    ascentOverride: "90.44%",
    descentOverride: "22.52%",
    lineGapOverride: "0%",
    sizeAdjust: "107.12%",
  },
} as const;

/**
 * On paper every character is drawn with its own glyph. Inter's contextual
 * alternates put a raised colon between digits, case-height brackets and a
 * case-height hyphen before figures; the print to PDF finds no character for
 * such a glyph, so a copied or searched "-$4,967.94" read "$4,967.94",
 * "03:38" read "03 38" and "(15.5%)" lost its brackets.
 */
export const printGlyphs = {
  "@media print": {
    "*, *::before, *::after": {
      fontFeatureSettings: '"calt" 0, "case" 0 !important',
      fontVariantLigatures: "none !important",
    },
  },
} as const;

export const fontStack = "Inter, 'Inter Fallback', sans-serif";
