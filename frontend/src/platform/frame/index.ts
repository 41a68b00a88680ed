export { AppFrame, AppThemeProvider } from "./AppFrame";
export { createAppTheme, brand, gray, green, orange, red, warningText } from "./theme";
export { LoadingScreen } from "./LoadingScreen";
export { RouteErrorScreen, RouteErrorElement } from "./RouteErrorScreen";
export { RouteErrorBoundary } from "./RouteErrorBoundary";
export { CriticalErrorScreen, CriticalErrorBoundary } from "./CriticalErrorScreen";
export { errorMessage } from "./ErrorCard";
export { isBrandColour, setBrandColour, useBrandColour } from "./brandColour";
