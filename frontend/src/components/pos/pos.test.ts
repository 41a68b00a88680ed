import { describe, expect, it, vi } from "vitest";
import { printableReceipt, receiptChange, receiptDesignFromOrg } from "@/components/receipt";
import { completePOSOrder, createPOSOrder } from "@/platform/services/pos";
import { addToCart, cartTotals, fiscalPrice, removeFromCart, type Cart } from "./cart";
import { toProducts } from "./catalogue";
import { saleReceipt, saveAndComplete } from "./checkout";

vi.mock("@/platform/services/pos", () => ({ createPOSOrder: vi.fn(), completePOSOrder: vi.fn() }));
import { orderFiscalLines, orderToReceipt } from "./orders";
import { normaliseMsisdn, validMsisdn } from "./paynow";
import { RECEIPTS_KEY, heldAge, readReceipts, storeReceipt } from "./storage";

const items = [
  { _id: { $oid: "a" }, name: "Tea", price: 10, quantity: 2, location: "Counter" },
  { _id: "b", name: "Bread", price: 4, quantity: 1 },
  { _id: "c", name: "Free", price: 0, quantity: 9 },
  { _id: "d", name: "Unpriced", quantity: 9 },
];

describe("catalogue", () => {
  it("keeps priced items and groups them by location", () => {
    const p = toProducts(items);
    expect(p.map((x) => [x.id, x.categoryId])).toEqual([
      ["a", "Counter"],
      ["b", "No location"],
    ]);
  });
});

describe("cart", () => {
  const [tea, bread] = toProducts(items);
  it("never goes past the stock and drops a line at zero", () => {
    let c: Cart = {};
    for (let i = 0; i < 3; i++) c = addToCart(c, tea);
    expect(c[tea.id].qty).toBe(2);
    c = addToCart(c, bread);
    c = removeFromCart(c, bread.id);
    expect(Object.keys(c)).toEqual([tea.id]);
  });

  it("adds VAT and sends the fiscaliser prices with it, so lines and payment agree", () => {
    const c = addToCart({}, tea);
    expect(cartTotals(c, true)).toMatchObject({ subtotal: 10, tax: 1.55, total: 11.55 });
    expect(fiscalPrice(10, true)).toBeCloseTo(11.55, 10);
    expect(fiscalPrice(10, false)).toBe(10);
    const r = saleReceipt({ cart: c, taxEnabled: true, method: "cash", paidAmount: 20, cashierName: "Ann" });
    expect(r.payment).toMatchObject({ paidAmount: 20 });
    expect(receiptChange(r)).toBe(8.45);
    const fiscalised = saleReceipt({ cart: c, taxEnabled: true, method: "card", cardReference: "C-1", cashierName: "Ann", fiscal: { invoiceNo: "INV-9" } });
    expect(fiscalised.id).toBe("INV-9");
    expect(fiscalised.payment).toMatchObject({ reference: "C-1", cardReference: "C-1" });
  });
});

describe("the slip's figures", () => {
  // Two scones at 3.50 with VAT: the cart's own sums are 7, 1.085 and 8.085.
  const scone = toProducts([{ _id: "s", name: "Scone", price: 3.5, quantity: 9 }])[0];
  const cart = addToCart(addToCart({}, scone), scone);
  const stored = { _id: "o1", orderId: "ORD-7", status: "completed", items: [{ name: "Scone", price: 3.5, quantity: 2 }], subtotal: 7, tax: 1.09, total: 8.09, paymentMethod: "cash", paidAmount: 10 };
  const rows = (r: Parameters<typeof printableReceipt>[0]) =>
    printableReceipt(r, receiptDesignFromOrg({})).totals.map((t) => `${t.label} ${t.value}`);
  const slip = ["Subtotal $7.00", "VAT (15.5%) $1.09", "Total $8.09", "Paid $10.00", "Change $1.91"];

  it("are the stored order's, on the till's slip and on a reprint from the history, with what was paid and the change", () => {
    expect(rows(saleReceipt({ cart, taxEnabled: true, order: stored, method: "cash", paidAmount: 10, cashierName: "Ann" }))).toEqual(slip);
    expect(rows(orderToReceipt(stored))).toEqual(slip);
  });

  it("are the order's to be, on the till before the sale, line by line", () => {
    expect(cartTotals(cart, true)).toEqual({ lines: [{ amount: 7, vat: 1.09 }], subtotal: 7, tax: 1.09, total: 8.09 });
    expect(rows(saleReceipt({ cart, taxEnabled: true, method: "cash", paidAmount: 10, cashierName: "Ann" }))).toEqual(slip);
    // A reprint shows each line at the amount the order stores for it.
    const reprint = printableReceipt(orderToReceipt({ ...stored, items: [{ name: "Scone", price: 3.5, quantity: 2, lineTotal: 6.99 }] }), receiptDesignFromOrg({}));
    expect(reprint.items.map((l) => `${l.label} ${l.value}`)).toEqual(["Scone x 2 $6.99"]);
  });

  it("come from the order the back end answers, and the cash handed over is stored with it", async () => {
    vi.mocked(createPOSOrder).mockResolvedValueOnce({ success: true, data: { ...stored, status: "pending" } } as never);
    vi.mocked(completePOSOrder).mockResolvedValueOnce({ success: true, data: stored } as never);
    const sale = await saveAndComplete(cart, true, "cash", undefined, () => {}, 10);
    expect(vi.mocked(createPOSOrder).mock.calls[0][0]).toMatchObject({ paidAmount: 10, paymentMethod: "cash", taxEnabled: true });
    expect(sale.order).toBe(stored);
  });
});

describe("orders", () => {
  it("reprints and refiscalises a stored order with its own VAT choice", () => {
    const o = { _id: "x1", orderId: "ORD-1", items: [{ name: "Tea", price: 10, quantity: 2 }], subtotal: 20, tax: 3.1, total: 23.1, paymentMethod: "card" };
    expect(orderToReceipt(o)).toMatchObject({ id: "ORD-1", total: 23.1, payment: { method: "card" } });
    expect(orderFiscalLines(o)).toEqual({ lines: [{ name: "Tea", price: 10, quantity: 2 }], taxEnabled: true, method: "card", total: 23.1 });
    expect(orderFiscalLines({ ...o, tax: 0 }).taxEnabled).toBe(false);
  });
});

describe("PayNow number", () => {
  it.each([
    ["771234567", "263771234567", true],
    ["0771234567", "263077123456", true],
    ["77123", "26377123", false],
    ["+263 77 123 4567 99", "263771234567", true],
  ])("%s", (typed, want, valid) => {
    expect(normaliseMsisdn(typed)).toBe(want);
    expect(validMsisdn(normaliseMsisdn(typed))).toBe(valid);
  });
});

describe("browser storage", () => {
  it("keeps the newest 200 receipt copies and reads bad storage as empty", () => {
    localStorage.setItem(RECEIPTS_KEY, "{not json");
    expect(readReceipts()).toEqual([]);
    for (let i = 0; i < 201; i++) storeReceipt({ id: `r${i}`, date: "", entries: [], subtotal: 0, tax: 0, total: 0, payment: { method: "cash" } });
    const list = readReceipts();
    expect(list).toHaveLength(200);
    expect(list[0].id).toBe("r200");
    expect(list.at(-1)!.id).toBe("r1");
  });

  it("tells a parked cart's age", () => {
    const now = Date.parse("2026-01-01T12:00:00Z");
    expect(heldAge("2026-01-01T11:59:30Z", now)).toBe("just now");
    expect(heldAge("2026-01-01T11:15:00Z", now)).toBe("45m ago");
    expect(heldAge("2026-01-01T09:00:00Z", now)).toBe("3h ago");
  });
});
