// The credit-note reason dialog says which order it refunds and for how much.
import { afterEach, describe, expect, it, vi } from "vitest";
import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { CreditNoteDialog } from "./CreditNoteDialog";

afterEach(cleanup);

describe("credit note dialog", () => {
  it("names the order by its card number and shows its total", () => {
    const order = { _id: "6650f0a1b2c3d4e5f6a7b8c9", orderId: "ORD-1765890000123", total: 11.95, status: "completed" };
    const onIssue = vi.fn();
    render(<CreditNoteDialog draft={{ order, reason: "Customer refund" }} onChange={() => undefined} onCancel={() => undefined} onIssue={onIssue} />);
    expect(screen.getByTestId("credit-note-subject").textContent).toBe("Order #90000123 · $11.95");
    fireEvent.click(screen.getByRole("button", { name: "Issue credit note" }));
    expect(onIssue).toHaveBeenCalledWith({ order, reason: "Customer refund" });
  });
});
