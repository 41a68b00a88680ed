// The till's catalogue: priced inventory items as products, grouped by location
// (the back end picks, counts and searches them; a page of its rows becomes tiles).
export interface PosProduct {
  id: string;
  name: string;
  price: number;
  img: string;
  categoryId: string;
  sku: string;
  quantity: number;
}

export interface PosCategory {
  id: string;
  title: string;
  itemsCount: number;
}

export function idText(value: unknown): string {
  if (typeof value === "string") return value.trim();
  if (value && typeof value === "object") {
    const oid = (value as Record<string, unknown>).$oid;
    return typeof oid === "string" ? oid : "";
  }
  return value === undefined || value === null ? "" : String(value);
}

const num = (v: unknown) => (typeof v === "number" && Number.isFinite(v) ? v : Number(v));

export function toProducts(items: unknown[]): PosProduct[] {
  const out: PosProduct[] = [];
  for (const raw of items) {
    if (!raw || typeof raw !== "object") continue;
    const it = raw as Record<string, unknown>;
    const price = num(it.price);
    if (!(price > 0)) continue;
    const qty = num(it.quantity);
    out.push({
      id: idText(it._id),
      name: typeof it.name === "string" ? it.name : String(it.name ?? ""),
      price,
      img: typeof it.imageUrl === "string" ? it.imageUrl : "",
      categoryId: typeof it.location === "string" && it.location.trim() ? it.location : "No location",
      sku: typeof it.sku === "string" ? it.sku : "",
      quantity: Number.isFinite(qty) ? qty : 0,
    });
  }
  return out;
}
