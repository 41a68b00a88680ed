// Stock figures of inventory items, and the item CSV's columns.
import { readCsvRows, toCsv } from "@/platform/files";

export type Item = Record<string, unknown>;

export const qtyOf = (i: Item) => (typeof i.quantity === "number" ? i.quantity : Number(i.quantity) || 0);
export const priceOf = (i: Item) => (typeof i.price === "number" ? i.price : Number(i.price) || 0);
const reorderOf = (i: Item) => (typeof i.reorderLevel === "number" ? i.reorderLevel : Number(i.reorderLevel) || 0);

export const isOut = (i: Item) => qtyOf(i) === 0;
export const isLow = (i: Item) => reorderOf(i) !== 0 && "quantity" in i && qtyOf(i) <= reorderOf(i);

export function stockStatus(i: Item): { label: string; color: "error" | "warning" | "success" } {
  if (isOut(i)) return { label: "Out of Stock", color: "error" };
  if (isLow(i)) return { label: "Low Stock", color: "warning" };
  return { label: "In Stock", color: "success" };
}

export function stockLevel(i: Item): number {
  const r = reorderOf(i);
  if (!r) return 100;
  return Math.max(0, Math.min(100, (100 * qtyOf(i)) / (2 * r)));
}

export function stockFigures(items: Item[]) {
  const low = items.filter(isLow).sort((a, b) => qtyOf(a) / reorderOf(a) - qtyOf(b) / reorderOf(b));
  return {
    total: items.length,
    inStock: items.filter((i) => qtyOf(i) > 0).length,
    low,
    out: items.filter(isOut).length,
    value: items.reduce((s, i) => s + priceOf(i) * qtyOf(i), 0),
  };
}

/** One figure of the item form read as the stock refuses it: a blank field
 *  gives none; a number of 0 or more (whole for a quantity or reorder level)
 *  gives the number; anything else what the field should hold. */
export function itemFigure(text: string, whole: boolean): { value: number | null } | { error: string } {
  const t = text.trim();
  if (!t) return { value: null };
  const v = /^[+]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$/.test(t) ? Number(t) : NaN;
  if (!Number.isFinite(v) || v < 0 || (whole && !Number.isInteger(v)))
    return { error: whole ? "Enter a whole number of 0 or more" : "Enter an amount of 0 or more" };
  return { value: v };
}

export const ITEM_FIELDS = ["sku", "name", "quantity", "location", "reorderLevel", "price"] as const;

export function itemsCsv(items: Item[]): string {
  return toCsv(
    ITEM_FIELDS,
    items.map((i) => [
      i.sku as string,
      i.name as string,
      qtyOf(i),
      i.location as string,
      i.reorderLevel as number,
      i.price as number,
    ]),
  );
}

export const ITEM_TEMPLATE = [
  ITEM_FIELDS.join(","),
  '"SKU-001","Sample Widget",50,"Warehouse A",10,9.99',
  '"SKU-002","Another Item",5,"Shelf B",15,24.50',
].join("\n");

const ITEM_CSV_ALIASES: Record<string, string[]> = {
  sku: ["sku", "product sku", "code"],
  name: ["name", "product name", "product", "item"],
  quantity: ["quantity", "qty", "stock", "stock quantity"],
  location: ["location", "warehouse", "shelf"],
  reorderLevel: ["reorderlevel", "reorder level", "min stock", "low stock threshold"],
  price: ["price", "unit price", "cost"],
};

export const headingKey = (h: string) => h.trim().toLowerCase().replace(/[_-]/g, " ");

export function mapHeadings(cells: string[], aliases: Record<string, string[]>): Array<string | null> {
  return cells.map((c) => {
    const k = headingKey(c);
    return Object.keys(aliases).find((f) => aliases[f].includes(k)) ?? null;
  });
}

/** An import file's lines as trimmed cells, lines without any content left out. */
export const csvLines = (text: string) =>
  readCsvRows(text)
    .map((r) => r.map((c) => c.trim()))
    .filter((r) => r.some((c) => c !== ""));

export interface ParsedRows {
  rows: Item[];
  errors: string[];
  /** The rows of the file left out, each with its reason: the import counts them among the skipped. */
  dropped?: string[];
}

/** The parse's result, with the dropped rows named only when there are some. */
export const parsedRows = (rows: Item[], errors: string[], dropped: string[]): ParsedRows =>
  dropped.length ? { rows, errors, dropped } : { rows, errors };

/**
 * Item rows of an import file, with the rows it cannot send. The figures go
 * as the file writes them: the import decides whether each is a number, and
 * skips and names a row whose figure is not, rather than store it as 0.
 */
export function parseItemCsv(text: string): ParsedRows {
  const lines = csvLines(text);
  if (!lines.length) return { rows: [], errors: ["File is empty"] };
  const cols = mapHeadings(lines[0], ITEM_CSV_ALIASES);
  if (!cols.includes("sku") || !cols.includes("name"))
    return { rows: [], errors: ["CSV must include at least sku and name columns"] };
  const rows: Item[] = [];
  const dropped: string[] = [];
  lines.slice(1).forEach((cells, n) => {
    const line = n + 2;
    const row: Item = {};
    cols.forEach((f, i) => {
      const cell = cells[i] ?? "";
      if (f && cell !== "") row[f] = cell;
    });
    if (!row.sku) dropped.push(`Row ${line}: missing SKU`);
    else if (!row.name) dropped.push(`Row ${line}: missing name`);
    else rows.push(row);
  });
  return parsedRows(rows, dropped.slice(), dropped);
}
