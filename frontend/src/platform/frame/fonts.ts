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

export const fontStack = "Inter, 'Inter Fallback', sans-serif";
