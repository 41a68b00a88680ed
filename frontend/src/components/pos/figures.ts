// The money of a sale, by the back end's rule for an order saved with its VAT
// switch (both are checked against tests/fixtures/sale_figures_cases.json):
// what the till shows and asks before the sale is what the order then stores,
// what the fiscal receipt carries and what the ledger posts.
//
// Cents are whole numbers (BigInt, so that no sum loses a cent). A line's
// amount is price × quantity rounded to cents on that product's shortest
// decimal form, halves away from zero; VAT is VAT_PERCENT of the subtotal,
// rounded once the same way, and shared over the lines by their amounts (the
// whole cents of each share, the cents left over to the largest remainders,
// the earlier line first).
import { VAT_PERCENT } from "@/components/receipt";

export interface SaleLine {
  price: number;
  quantity: number;
}

export interface SaleFigures {
  /** Per line, in dollars: its amount before VAT and its share of the VAT. */
  lines: { amount: number; vat: number }[];
  subtotal: number;
  tax: number;
  total: number;
}

const PERMILLE = BigInt(Math.round(VAT_PERCENT * 10));

/** The whole cents of an amount, on its shortest decimal form. */
export function amountCents(amount: number): bigint {
  if (!Number.isFinite(amount)) return 0n;
  const size = Math.abs(amount);
  if (size < 1e-6) return 0n; // written with an exponent, and far below half a cent
  let cents: bigint;
  if (size >= 1e21) cents = BigInt(size) * 100n;
  else {
    const [whole, fraction = ""] = String(size).split(".");
    cents = BigInt(whole) * 100n + BigInt((fraction + "00").slice(0, 2));
    if (fraction.length > 2 && fraction[2] >= "5") cents += 1n;
  }
  return amount < 0 ? -cents : cents;
}

const dollars = (cents: bigint) => Number(cents) / 100;

export function saleFigures(lines: SaleLine[], vat: boolean): SaleFigures {
  const amounts = lines.map((l) => amountCents(l.price * l.quantity));
  const subtotal = amounts.reduce((s, a) => s + a, 0n);
  const tax = vat ? (subtotal * PERMILLE + 500n) / 1000n : 0n;
  const shares = amounts.map((a) => (vat ? (a * PERMILLE) / 1000n : 0n));
  if (vat) {
    let left = tax - shares.reduce((s, v) => s + v, 0n);
    const rest = amounts.map((a) => (a * PERMILLE) % 1000n);
    const order = amounts.map((_, i) => i).sort((a, b) => (rest[b] > rest[a] ? 1 : rest[b] < rest[a] ? -1 : 0));
    for (let k = 0; left > 0n && k < order.length; k++, left--) shares[order[k]] += 1n;
  }
  return {
    lines: amounts.map((a, i) => ({ amount: dollars(a), vat: dollars(shares[i]) })),
    subtotal: dollars(subtotal),
    tax: dollars(tax),
    total: dollars(subtotal + tax),
  };
}
