// The analytics tab's figures: period, daily series, value bands, categories, top sellers.
import type { Item } from "./stock";
import { priceOf, qtyOf } from "./stock";

const created = (d: Item) => (typeof d.createdAt === "string" ? d.createdAt : "");

export function salesOfPeriod(orders: Item[], days: number, now = Date.now()): Item[] {
  return orders.filter((o) => {
    const t = new Date(created(o)).getTime();
    if (Number.isNaN(t)) return false;
    return days === 0 || t >= now - days * 24 * 3600 * 1000;
  });
}

/** Two values per UTC day, the last 14 days that have any, in date order. */
export function dailySeries(docs: Item[], value: (d: Item) => { a: number; b: number }) {
  const days = new Map<string, { a: number; b: number }>();
  for (const d of docs) {
    const day = created(d).slice(0, 10);
    if (!day) continue;
    const v = value(d);
    const have = days.get(day) ?? { a: 0, b: 0 };
    days.set(day, { a: have.a + v.a, b: have.b + v.b });
  }
  const keys = [...days.keys()].sort().slice(-14);
  return {
    labels: keys.map((k) => new Date(`${k}T00:00:00Z`).toLocaleDateString("en-US", { month: "short", day: "numeric", timeZone: "UTC" })),
    a: keys.map((k) => days.get(k)!.a),
    b: keys.map((k) => days.get(k)!.b),
  };
}

const BANDS: Array<[string, number, number]> = [
  ["$0-$50", 0, 50],
  ["$50-$100", 50, 100],
  ["$100-$200", 100, 200],
  ["$200-$500", 200, 500],
  ["$500+", 500, Infinity],
];

export function stockBands(items: Item[]) {
  const total = items.length || 1;
  return BANDS.map(([name, lo, hi]) => {
    const count = items.filter((i) => {
      const v = priceOf(i) * qtyOf(i);
      return v >= lo && v < hi;
    }).length;
    return { label: `${name} ${Math.round((100 * count) / total)}%`, count };
  });
}

export function stockByCategory(items: Item[]) {
  const m = new Map<string, number>();
  for (const i of items) {
    const c = typeof i.category === "string" && i.category ? i.category : "Uncategorized";
    m.set(c, (m.get(c) ?? 0) + qtyOf(i));
  }
  return [...m].map(([name, quantity]) => ({ name, quantity })).sort((a, b) => b.quantity - a.quantity).slice(0, 8);
}

export function topSellers(orders: Item[]) {
  const m = new Map<string, { key: string; name: string; quantity: number; revenue: number }>();
  for (const o of orders)
    for (const l of Array.isArray(o.items) ? (o.items as Item[]) : []) {
      const key = String(l.itemId ?? l.name ?? "");
      const have = m.get(key) ?? { key, name: typeof l.name === "string" ? l.name : "Unknown", quantity: 0, revenue: 0 };
      const q = Number(l.quantity) || 0;
      have.quantity += q;
      have.revenue += (Number(l.price) || 0) * q;
      m.set(key, have);
    }
  return [...m.values()].sort((a, b) => b.revenue - a.revenue).slice(0, 10);
}
