// A component error boundary around a route outlet (for routers without a
// data router's errorElement): shows RouteErrorScreen with a reset.
import { Component, type ErrorInfo, type ReactNode } from "react";
import { RouteErrorScreen } from "./RouteErrorScreen";

interface State {
  error: unknown;
  failed: boolean;
}

export class RouteErrorBoundary extends Component<{ children: ReactNode; resetKey?: unknown }, State> {
  state: State = { error: null, failed: false };

  static getDerivedStateFromError(error: unknown): State {
    return { error, failed: true };
  }

  componentDidUpdate(prev: { resetKey?: unknown }) {
    if (this.state.failed && prev.resetKey !== this.props.resetKey) this.setState({ error: null, failed: false });
  }

  componentDidCatch(error: unknown, info: ErrorInfo) {
    console.error("[route] error", error, info.componentStack);
  }

  render() {
    if (this.state.failed) {
      return <RouteErrorScreen error={this.state.error} reset={() => this.setState({ error: null, failed: false })} />;
    }
    return this.props.children;
  }
}
