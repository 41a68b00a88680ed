import { describe, expect, it } from "vitest";
import shared from "../../../../tests/fixtures/sale_figures_cases.json";
import { saleFigures, type SaleLine } from "./figures";

// The carts of the shared table, drawn as the back end's tests draw them.
function* randomCarts(seed: number, count: number): Generator<{ lines: SaleLine[]; vat: boolean }> {
  let x = seed >>> 0;
  const next = (n: number) => {
    x = (x * 1664525 + 1013904223) % 4294967296;
    return (x >>> 8) % n;
  };
  for (let c = 0; c < count; c++) {
    const lines: SaleLine[] = [];
    for (let n = 1 + next(6); n > 0; n--) {
      const price = next(10) === 0 ? (1 + next(99999)) / 1000 : (1 + next(9999)) / 100;
      lines.push({ price, quantity: 1 + next(12) });
    }
    yield { lines, vat: next(2) === 1 };
  }
}

function fnv1a(h: number, text: string): number {
  for (const b of new TextEncoder().encode(text)) h = Math.imul(h ^ b, 16777619) >>> 0;
  return h;
}

const cents = (dollars: number) => Math.round(dollars * 100);

describe("sale figures, as the back end works them out", () => {
  it.each(shared.cases.map((c) => [c.name, c] as const))("%s", (_name, c) => {
    const f = saleFigures(c.lines, c.vat);
    expect({ subtotal: f.subtotal, tax: f.tax, total: f.total }).toEqual({ subtotal: c.subtotal, tax: c.tax, total: c.total });
    expect(f.lines.map((l) => l.amount)).toEqual(c.lineAmounts);
    expect(f.lines.map((l) => l.vat)).toEqual(c.lineVat);
  });

  it("gives the random carts' shared digest", () => {
    const drawn = shared.randomCarts;
    let digest = 2166136261;
    let totals = 0;
    let taxes = 0;
    for (const cart of randomCarts(drawn.seed, drawn.count)) {
      const f = saleFigures(cart.lines, cart.vat);
      const parts = [f.subtotal, f.tax, f.total, ...f.lines.map((l) => l.vat)].map(cents);
      digest = fnv1a(digest, `${parts.join(",")};`);
      totals += cents(f.total);
      taxes += cents(f.tax);
    }
    expect({ digest, totals, taxes }).toEqual({ digest: drawn.digest, totals: drawn.totalCents, taxes: drawn.taxCents });
  });
});
