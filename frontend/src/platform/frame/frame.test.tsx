import { afterEach, describe, expect, it, vi } from "vitest";
import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { MemoryRouter } from "react-router";
import { AppFrame } from "./AppFrame";
import { CriticalErrorBoundary } from "./CriticalErrorScreen";
import { LoadingScreen } from "./LoadingScreen";
import { RouteErrorScreen } from "./RouteErrorScreen";
import { createAppTheme } from "./theme";

afterEach(cleanup);

describe("root frame", () => {
  it("uses the light brand theme", () => {
    const t = createAppTheme();
    expect(t.palette.mode).toBe("light");
    expect(t.palette.primary.main).toBe("#0AA775");
    expect(t.palette.background.default).toBe("hsl(220, 60%, 97%)");
    expect(t.typography.fontFamily).toBe("Inter, sans-serif");
    expect(t.typography.h1.fontSize).toBe(48);
  });

  it("shows the loading card", () => {
    render(
      <AppFrame>
        <LoadingScreen />
      </AppFrame>,
    );
    expect(screen.getByText("Loading")).toBeTruthy();
    expect(screen.getByText("Preparing your workspace")).toBeTruthy();
  });

  it("shows a route error with its message, and Try again only with a reset", () => {
    const reset = vi.fn();
    const { rerender } = render(
      <MemoryRouter>
        <RouteErrorScreen error={new Error("boom")} reset={reset} />
      </MemoryRouter>,
    );
    expect(screen.getByText("Something went wrong")).toBeTruthy();
    expect(screen.getByText("Error details")).toBeTruthy();
    expect(screen.getByText("boom")).toBeTruthy();
    fireEvent.click(screen.getByText("Try again"));
    expect(reset).toHaveBeenCalledOnce();
    rerender(
      <MemoryRouter>
        <RouteErrorScreen error={{}} />
      </MemoryRouter>,
    );
    expect(screen.queryByText("Try again")).toBeNull();
    expect(screen.queryByText("Error details")).toBeNull();
    expect(screen.getByText("Dashboard")).toBeTruthy();
    expect(screen.getByText("Go back")).toBeTruthy();
  });

  it("replaces everything with the critical error screen when the shell fails", () => {
    const spy = vi.spyOn(console, "error").mockImplementation(() => {});
    function Broken(): never {
      throw Object.assign(new Error("shell failed"), { digest: "d-42" });
    }
    render(
      <CriticalErrorBoundary>
        <Broken />
      </CriticalErrorBoundary>,
    );
    expect(screen.getByText("Critical error")).toBeTruthy();
    expect(screen.getByText("shell failed")).toBeTruthy();
    expect(screen.getByText("Error ID: d-42")).toBeTruthy();
    expect(screen.getByText("Go home")).toBeTruthy();
    spy.mockRestore();
  });
});
