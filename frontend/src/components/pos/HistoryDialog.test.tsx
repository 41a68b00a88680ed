import { describe, expect, it, vi } from "vitest";
import { fireEvent, render, screen, waitFor } from "@testing-library/react";
import { getPOSOrdersPage, getPOSRegisterPage } from "@/platform/services/pos";
import { HistoryDialog } from "./HistoryDialog";
import { RegisterDialog } from "./RegisterDialog";

vi.mock("@/platform/services/receipt", () => ({ getReceiptDesignForCurrentOrg: async () => null }));
vi.mock("@/platform/services/fiscal", () => ({ fiscalisePosCreditNote: vi.fn(), fiscalisePosSale: vi.fn() }));
vi.mock("@/platform/services/pos", () => ({ getPOSOrdersPage: vi.fn(), getPOSRegisterPage: vi.fn() }));

const order = (n: number, extra: Record<string, unknown> = {}) => ({
  _id: `id${n}`, orderId: `ORD-${n}`, status: "completed", total: 10 + n, createdAt: "2026-03-01T09:00:00.000Z", ...extra,
});
/** What a back end holding 100,000 orders answers: the page asked for, and the count the search keeps. */
function ordersReply(search: string, page: number, size: number) {
  const q = search.trim().toLowerCase();
  const rows = q ? (q === "ord-7" ? [order(7)] : []) : Array.from({ length: size }, (_, i) => order(100_000 - page * size - i));
  return { success: true, data: { total: q ? rows.length : 100_000, page, pageSize: size, rows, all: 100_000, statuses: ["completed", "refunded"] } } as never;
}
const fakeOrders = () => vi.mocked(getPOSOrdersPage).mockImplementation(async (search, _status, page, size) => ordersReply(search, page, size));

describe("the order history", () => {
  it("says it is loading (not 0 orders), then counts every order and draws one page", async () => {
    let answer: () => void = () => {};
    vi.mocked(getPOSOrdersPage).mockImplementationOnce(() => new Promise((done) => (answer = () => done(ordersReply("", 0, 25)))));
    render(<HistoryDialog open onClose={() => {}} />);
    expect(screen.getByTestId("history-count").textContent).toBe("Loading…");
    expect(screen.getByTestId("history-loading").textContent).toContain("Loading…");
    answer();
    await waitFor(() => expect(screen.getByTestId("history-count").textContent).toBe("100000 orders"));
    expect(screen.getAllByTestId("history-order")).toHaveLength(25);
    expect(screen.getByText("refunded")).toBeTruthy();  // the statuses of every order, not of the page
  });

  it("searches every order on the back end and finds an old sale", async () => {
    fakeOrders();
    render(<HistoryDialog open onClose={() => {}} />);
    await waitFor(() => expect(screen.getAllByTestId("history-order")).toHaveLength(25));
    fireEvent.change(screen.getByPlaceholderText("Search by order ID or table..."), { target: { value: "ORD-7" } });
    await waitFor(() => expect(screen.getByTestId("history-count").textContent).toBe("1 order"));
    expect(getPOSOrdersPage).toHaveBeenLastCalledWith("ORD-7", "All", 0, 25);
    expect(screen.getByText("#ORD-7")).toBeTruthy();
    fireEvent.change(screen.getByPlaceholderText("Search by order ID or table..."), { target: { value: "nothing" } });
    expect(await screen.findByText("No orders match your search.")).toBeTruthy();
  });
});

describe("the register", () => {
  it("counts who completed what over every order and pages the table", async () => {
    vi.mocked(getPOSRegisterPage).mockImplementation(async (search, page, size) => ({
      success: true,
      data: { total: 100_000, page, pageSize: size, rows: [order(99_999, { createdByName: "Tendai", completedByName: "Kim" })],
        people: [{ name: "Tendai", completed: 0 }, { name: "Kim", completed: 99_000 }] },
    }) as never);
    render(<RegisterDialog open onClose={() => {}} />);
    expect(screen.getByTestId("register-loading").textContent).toContain("Loading…");
    expect(await screen.findByText("Kim: 99000 completed")).toBeTruthy();
    expect(screen.getByTestId("register-pager")).toBeTruthy();
    fireEvent.change(screen.getByTestId("register-search"), { target: { value: "kim" } });
    await waitFor(() => expect(getPOSRegisterPage).toHaveBeenLastCalledWith("kim", 0, 25));
  });
});
