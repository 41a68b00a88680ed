// The quick converter answers in one line, the converted amount in bold.
import { afterEach, describe, expect, it } from "vitest";
import { cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { installFakeShell, type FakeShell } from "@/platform/testing/fakeShell";
import { Converter } from "./Converter";

let shell: FakeShell | null = null;
afterEach(() => {
  cleanup();
  shell?.uninstall();
  shell = null;
});

describe("currency converter", () => {
  it("reads '1000 USD = €920.00' with the result in bold", async () => {
    shell = installFakeShell(() => ({ success: true, data: { amount: 920 } }));
    render(<Converter codes={["USD", "EUR"]} rates={{ USD: 1, EUR: 0.92 }} symbols={{ EUR: "€" }} quick />);
    fireEvent.click(screen.getByRole("button", { name: "Convert" }));
    const line = await screen.findByTestId("fx-quick-result");
    expect(line.textContent).toBe("1000 USD = €920.00");
    expect(line.querySelector("strong")?.textContent).toBe("€920.00");
    expect(screen.queryByTestId("fx-result")).toBeNull();
  });

  it("keeps the result box on the converter tab, falling back to the page's rates", async () => {
    shell = installFakeShell(() => {
      throw "Command currencies_convert_cmd not found";
    });
    render(<Converter codes={["USD", "EUR"]} rates={{ USD: 1, EUR: 0.5 }} />);
    fireEvent.click(screen.getByRole("button", { name: "Convert" }));
    await waitFor(() => expect(screen.getByTestId("fx-result").textContent).toContain("€500.00"));
    expect(screen.getByTestId("fx-result").textContent).toContain("1000 USD at current organisation rates");
  });
});
