// The application theme: light only, no colour-mode switch.
import { alpha, createTheme, darken, getContrastRatio, type Theme } from "@mui/material/styles";
import { READABLE, readableOn, TINTED_SURFACE } from "./contrast";

type Scale = Record<50 | 100 | 200 | 300 | 400 | 500 | 600 | 700 | 800 | 900, string>;

export const brand: Scale = {
  50: "hsl(161, 80%, 96%)",
  100: "hsl(161, 75%, 90%)",
  200: "hsl(161, 70%, 82%)",
  300: "hsl(161, 65%, 72%)",
  400: "hsl(161, 60%, 55%)",
  500: "#0AA775",
  600: "hsl(161, 70%, 28%)",
  700: "hsl(161, 65%, 22%)",
  800: "hsl(161, 55%, 18%)",
  900: "hsl(161, 50%, 14%)",
};

export const gray: Scale = {
  50: "hsl(220, 35%, 97%)",
  100: "hsl(220, 30%, 94%)",
  200: "hsl(220, 20%, 88%)",
  300: "hsl(220, 20%, 80%)",
  400: "hsl(220, 20%, 65%)",
  500: "hsl(220, 20%, 42%)",
  600: "hsl(220, 20%, 35%)",
  700: "hsl(220, 20%, 25%)",
  800: "hsl(220, 30%, 6%)",
  900: "hsl(220, 35%, 3%)",
};

export const green: Scale = {
  50: "hsl(120, 80%, 98%)",
  100: "hsl(120, 75%, 94%)",
  200: "hsl(120, 75%, 87%)",
  300: "hsl(120, 61%, 77%)",
  400: "hsl(120, 44%, 53%)",
  500: "hsl(120, 59%, 30%)",
  600: "hsl(120, 70%, 25%)",
  700: "hsl(120, 75%, 16%)",
  800: "hsl(120, 84%, 10%)",
  900: "hsl(120, 87%, 6%)",
};

export const orange: Scale = {
  50: "hsl(45, 100%, 97%)",
  100: "hsl(45, 92%, 90%)",
  200: "hsl(45, 94%, 80%)",
  300: "hsl(45, 90%, 65%)",
  400: "hsl(45, 90%, 40%)",
  500: "hsl(45, 90%, 35%)",
  600: "hsl(45, 91%, 25%)",
  700: "hsl(45, 94%, 20%)",
  800: "hsl(45, 95%, 16%)",
  900: "hsl(45, 93%, 12%)",
};

export const red: Scale = {
  50: "hsl(0, 100%, 97%)",
  100: "hsl(0, 92%, 90%)",
  200: "hsl(0, 94%, 80%)",
  300: "hsl(0, 82.50%, 62.00%)",
  400: "hsl(0, 71.70%, 41.60%)",
  500: "hsl(0, 90%, 30%)",
  600: "hsl(0, 91%, 25%)",
  700: "hsl(0, 94%, 18%)",
  800: "hsl(0, 95%, 12%)",
  900: "hsl(0, 93%, 6%)",
};

const surfaceBorder = `1px solid ${alpha(gray[200], 0.9)}`;
const surfaceShadow = "0 10px 30px rgba(16, 24, 40, 0.08)";

type Tones = Record<string, { main?: string } | undefined>;

/** The readable text colour of a palette tone on white, for buttons that write their colour on the page. */
function toneText(theme: Theme, color: unknown) {
  const main = typeof color === "string" ? (theme.palette as unknown as Tones)[color]?.main : undefined;
  return main ? { color: readableOn(main, TINTED_SURFACE) } : {};
}

type FilledTones = Record<string, { main?: string; contrastText?: string } | undefined>;

/**
 * A filled button of a palette tone: where the tone's own colour is too light
 * for its text (the brand green under white), the fill is a darker shade of it
 * that reads at 4.5:1; the brand colour itself stays as it is elsewhere.
 */
function filledTone(theme: Theme, color: unknown) {
  const tone = typeof color === "string" ? (theme.palette as unknown as FilledTones)[color] : undefined;
  if (!tone?.main || !tone.contrastText || getContrastRatio(tone.contrastText, tone.main) >= READABLE) return {};
  const fill = readableOn(tone.main, tone.contrastText);
  return { backgroundColor: fill, color: tone.contrastText, "&:hover": { backgroundColor: darken(fill, 0.15) } };
}

/**
 * The shade of a brand colour that text in it uses: the colour itself where it
 * reads at 4.5:1 on white, else darker until it does. The colour itself stays
 * for fills, lines and icons.
 */
export function brandTextColour(colour: string): string {
  return readableOn(colour, TINTED_SURFACE);
}

type Severity = "success" | "info" | "warning" | "error";

/** An alert's text in its severity's shade that reads on the alert's tint. */
function alertText(theme: Theme, severity: unknown, variant: unknown) {
  if (variant !== undefined && variant !== "standard" && variant !== "outlined") return {};
  const tone = (theme.palette as unknown as Record<string, { dark?: string } | undefined>)[String(severity ?? "success") as Severity];
  return tone?.dark ? { color: readableOn(tone.dark, TINTED_SURFACE) } : {};
}

/** primary: the organisation's brand colour in place of the brand green. */
export function createAppTheme(primary?: string | null): Theme {
  const primaryText = brandTextColour(primary || brand[500]);
  return createTheme({
    palette: {
      mode: "light",
      // Text on a filled colour is chosen to read at 4.5:1.
      contrastThreshold: 4.5,
      // primary.dark is the shade for text in the primary colour: always readable on white.
      primary: primary ? { main: primary, dark: readableOn(darken(primary, 0.3)) } : { light: brand[300], main: brand[500], dark: brand[700], contrastText: "#ffffff" },
      // A tone's dark shade is the one its text (an amount, a count) is written in: it reads at 4.5:1 on the page.
      info: { light: brand[100], main: brand[300], dark: brand[600] },
      warning: { light: orange[200], main: orange[300], dark: readableOn(orange[500], TINTED_SURFACE) },
      error: { light: red[300], main: red[400], dark: red[800] },
      success: { light: brand[300], main: brand[500], dark: brand[700] },
      grey: gray,
      divider: alpha(gray[300], 0.4),
      background: { default: "hsl(220, 60%, 97%)", paper: "#ffffff" },
      text: { primary: gray[800], secondary: gray[600] },
      action: { hover: alpha(gray[200], 0.2), selected: alpha(gray[200], 0.3) },
    },
    typography: {
      fontFamily: "Inter, sans-serif",
      h1: { fontSize: 48, fontWeight: 600, lineHeight: 1.2, letterSpacing: -0.5 },
      h2: { fontSize: 36, fontWeight: 600, lineHeight: 1.2 },
      h3: { fontSize: 30, lineHeight: 1.2 },
      h4: { fontSize: 24, fontWeight: 600, lineHeight: 1.5 },
      h5: { fontSize: 20, fontWeight: 600 },
      h6: { fontSize: 18, fontWeight: 600 },
      subtitle1: { fontSize: 18 },
      subtitle2: { fontSize: 14, fontWeight: 500 },
      body1: { fontSize: 14 },
      body2: { fontSize: 14, fontWeight: 400 },
      caption: { fontSize: 12, fontWeight: 400 },
    },
    components: {
      MuiButtonBase: {
        defaultProps: { disableRipple: true, disableTouchRipple: true },
        styleOverrides: {
          root: ({ theme }) => ({
            "&.Mui-focusVisible": {
              outline: `3px solid ${alpha(theme.palette.primary.main, 0.5)}`,
              outlineOffset: 2,
            },
          }),
        },
      },
      MuiButton: {
        defaultProps: { disableElevation: true },
        // No colour fade: a button that turns enabled shows its colour at once
        // instead of easing out of the grey disabled look.
        styleOverrides: {
          root: { borderRadius: 8, textTransform: "none", fontWeight: 600, boxShadow: "none", transitionProperty: "box-shadow" },
          // A text or outlined button writes its colour on the page: darkened where the colour itself is too pale to read.
          text: ({ theme, ownerState }) => toneText(theme, ownerState.color),
          outlined: ({ theme, ownerState }) => toneText(theme, ownerState.color),
          contained: ({ theme, ownerState }) => filledTone(theme, ownerState.color),
        },
      },
      MuiCircularProgress: { defaultProps: { "aria-label": "Loading" } },
      MuiIconButton: { styleOverrides: { root: { borderRadius: 8 } } },
      MuiTextField: { defaultProps: { variant: "filled" } },
      MuiSelect: { defaultProps: { variant: "filled" } },
      MuiFormControl: { defaultProps: { variant: "filled" } },
      MuiChip: {
        defaultProps: { size: "small" },
        styleOverrides: {
          root: { borderRadius: 999, border: "1px solid", "& .MuiChip-label": { fontWeight: 600 } },
          colorDefault: { backgroundColor: gray[100], borderColor: gray[200], color: gray[500] },
          // A primary chip's text reads at 4.5:1: white on the readable shade, or that shade on white.
          filledPrimary: { backgroundColor: primaryText, borderColor: primaryText, color: "#ffffff" },
          outlinedPrimary: { color: primaryText },
          colorSuccess: { backgroundColor: green[50], borderColor: green[200], color: green[500] },
          colorError: { backgroundColor: red[50], borderColor: red[100], color: red[500] },
        },
      },
      MuiAlert: { styleOverrides: { root: ({ theme, ownerState }) => ({ borderRadius: 10, ...alertText(theme, ownerState.severity, ownerState.variant) }) } },
      // Help under a field that cannot be changed still reads.
      // The label of the field being filled in, in the primary colour's readable shade.
      MuiFormLabel: { styleOverrides: { root: { "&.Mui-focused:not(.Mui-error)": { color: primaryText } } } },
      MuiFormHelperText: { styleOverrides: { root: ({ theme }) => ({ "&.Mui-disabled": { color: theme.palette.text.secondary } }) } },
      MuiDialog: {
        styleOverrides: {
          paper: ({ theme }) => ({ borderRadius: 10, border: `1px solid ${theme.palette.divider}` }),
        },
      },
      MuiLinearProgress: {
        // A bar with no name of its own is a loading bar; a bar of a figure is the kit's Meter, which names it.
        defaultProps: { "aria-label": "Loading" },
        styleOverrides: {
          root: { height: 8, borderRadius: 8, backgroundColor: gray[200] },
          bar: { borderRadius: 8 },
        },
      },
      MuiPaper: {
        defaultProps: { elevation: 0 },
        styleOverrides: { root: { border: surfaceBorder, boxShadow: surfaceShadow, backgroundImage: "none" } },
      },
      MuiCard: {
        defaultProps: { elevation: 0 },
        styleOverrides: {
          root: { padding: 16, gap: 16, display: "flex", flexDirection: "column", border: surfaceBorder, boxShadow: surfaceShadow },
        },
      },
      MuiCardContent: { styleOverrides: { root: { padding: 0, "&:last-child": { paddingBottom: 0 } } } },
      MuiLink: {
        defaultProps: { underline: "none" },
        styleOverrides: {
          root: {
            color: gray[800],
            fontWeight: 500,
            position: "relative",
            textDecoration: "none",
            "&::before": {
              content: '""',
              position: "absolute",
              width: "100%",
              height: "1px",
              bottom: 0,
              left: 0,
              backgroundColor: gray[800],
              opacity: 0.3,
              transition: "width 0.3s ease, opacity 0.3s ease",
            },
            "&:hover::before": { width: 0 },
          },
        },
      },
      MuiDrawer: {
        styleOverrides: { paper: ({ theme }) => ({ backgroundColor: theme.palette.background.default }) },
      },
      MuiTab: { styleOverrides: { root: { fontWeight: 600, textTransform: "none", "&.Mui-selected": { color: primaryText } } } },
      // Text in the primary colour is written in its readable shade.
      MuiTypography: { variants: [{ props: { color: "primary" }, style: { color: primaryText } }] },
      MuiBadge: { styleOverrides: { colorPrimary: { backgroundColor: primaryText, color: "#ffffff" } } },
    },
  });
}

/** Text colour for warnings (orange 400). */
export const warningText = orange[400];
