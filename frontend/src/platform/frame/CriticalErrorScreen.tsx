// Replaces the whole document when the shell of the front end itself fails.
import { Component, type ErrorInfo, type ReactNode } from "react";
import Button from "@mui/material/Button";
import { AppThemeProvider } from "./AppFrame";
import { ErrorCard, errorMessage } from "./ErrorCard";

export interface CriticalErrorScreenProps {
  error: unknown;
  reset?: () => void;
}

function digestOf(error: unknown): string | undefined {
  const d = (error as { digest?: unknown } | null)?.digest;
  return typeof d === "string" && d !== "" ? d : undefined;
}

function loadHome() {
  window.location.assign("/");
}

export function CriticalErrorScreen({ error, reset }: CriticalErrorScreenProps) {
  return (
    <AppThemeProvider>
      <div lang="en">
        <ErrorCard
          title="Critical error"
          lead="A critical error affected the app. Try refreshing or go to the dashboard."
          message={errorMessage(error) ?? ""}
          digest={digestOf(error)}
          actions={
            <>
              <Button variant="contained" onClick={() => (reset ? reset() : window.location.reload())}>
                Try again
              </Button>
              <Button variant="outlined" onClick={loadHome}>
                Dashboard
              </Button>
              <Button variant="text" onClick={loadHome}>
                Go home
              </Button>
            </>
          }
          caption="If it keeps happening, contact support with the details above."
        />
      </div>
    </AppThemeProvider>
  );
}

interface BoundaryState {
  error: unknown;
  failed: boolean;
}

/** Catches a failure anywhere below it and shows the critical error screen. */
export class CriticalErrorBoundary extends Component<{ children: ReactNode }, BoundaryState> {
  state: BoundaryState = { error: null, failed: false };

  static getDerivedStateFromError(error: unknown): BoundaryState {
    return { error, failed: true };
  }

  componentDidCatch(error: unknown, info: ErrorInfo) {
    console.error("[app] critical error", error, info.componentStack);
  }

  render() {
    if (this.state.failed) {
      return <CriticalErrorScreen error={this.state.error} reset={() => this.setState({ error: null, failed: false })} />;
    }
    return this.props.children;
  }
}
