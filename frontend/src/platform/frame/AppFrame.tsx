// The frame every route renders in: the style cache (the UI kit's styles in
// their own CSS cascade layer), the application theme and the kit's baseline
// styles. The sign-in context (AuthProvider) wraps this frame from outside.
import { type ReactNode, useMemo } from "react";
import CssBaseline from "@mui/material/CssBaseline";
import GlobalStyles from "@mui/material/GlobalStyles";
import { StyledEngineProvider, ThemeProvider } from "@mui/material/styles";
import { createAppTheme } from "./theme";
import { interFallbackFace, printGlyphs } from "./fonts";
import { useBrandColour } from "./brandColour";

export function AppThemeProvider({ children }: { children: ReactNode }) {
  const primary = useBrandColour();
  const theme = useMemo(() => createAppTheme(primary), [primary]);
  return (
    <ThemeProvider theme={theme}>
      <CssBaseline />
      <GlobalStyles styles={interFallbackFace} />
      <GlobalStyles styles={printGlyphs} />
      {children}
    </ThemeProvider>
  );
}

export function AppFrame({ children }: { children: ReactNode }) {
  return (
    <StyledEngineProvider enableCssLayer>
      <AppThemeProvider>{children}</AppThemeProvider>
    </StyledEngineProvider>
  );
}
