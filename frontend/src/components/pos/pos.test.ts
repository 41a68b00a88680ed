import { describe, expect, it } from "vitest";
import { addToCart, cartTotals, fiscalPrice, removeFromCart, type Cart } from "./cart";
import { toProducts } from "./catalogue";
import { saleReceipt } from "./checkout";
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
    expect(cartTotals(c, true)).toEqual({ subtotal: 10, tax: 1.55, total: 11.55 });
    expect(fiscalPrice(10, true)).toBeCloseTo(11.55, 10);
    expect(fiscalPrice(10, false)).toBe(10);
    const r = saleReceipt({ cart: c, taxEnabled: true, method: "cash", paidAmount: 20, cashierName: "Ann" });
    expect(r.payment).toMatchObject({ paidAmount: 20, changeAmount: 8.45 });
    const fiscalised = saleReceipt({ cart: c, taxEnabled: true, method: "card", cardReference: "C-1", cashierName: "Ann", fiscal: { invoiceNo: "INV-9" } });
    expect(fiscalised.id).toBe("INV-9");
    expect(fiscalised.payment).toMatchObject({ reference: "C-1", cardReference: "C-1" });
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
