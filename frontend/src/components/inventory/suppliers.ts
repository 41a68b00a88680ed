// Supplier records, their CSV columns and the import file's rows.
import { toCsv } from "@/platform/files";
import { csvLines, mapHeadings, parsedRows, type Item, type ParsedRows } from "./stock";

export const SUPPLIER_FIELDS = [
  "name",
  "contactEmail",
  "contactPhone",
  "address",
  "city",
  "state",
  "zipCode",
  "country",
  "website",
  "contactPerson",
  "status",
] as const;

const SUPPLIER_CSV_ALIASES: Record<string, string[]> = {
  name: ["name", "supplier", "company name"],
  contactEmail: ["email", "contactemail"],
  contactPhone: ["phone", "contactphone", "telephone"],
  address: ["address"],
  city: ["city"],
  state: ["state", "province"],
  zipCode: ["zipcode", "zip code", "postal"],
  country: ["country"],
  website: ["website", "url"],
  contactPerson: ["contactperson", "contact person"],
  status: ["status"],
};

export const suppliersCsv = (list: Item[]) =>
  toCsv(SUPPLIER_FIELDS, list.map((s) => SUPPLIER_FIELDS.map((f) => (typeof s[f] === "string" ? (s[f] as string) : ""))));

export const SUPPLIER_TEMPLATE = toCsv(SUPPLIER_FIELDS, [
  ["Acme Supplies", "orders@acme.example", "+263 77 123 4567", "12 Main Street", "Harare", "Harare", "00263", "Zimbabwe", "https://acme.example", "Tariro Moyo", "active"],
]);

export function parseSupplierCsv(text: string): ParsedRows {
  const lines = csvLines(text);
  if (!lines.length) return { rows: [], errors: ["File is empty"] };
  const cols = mapHeadings(lines[0], SUPPLIER_CSV_ALIASES);
  if (!cols.includes("name")) return { rows: [], errors: ["CSV must include a name column"] };
  const rows: Item[] = [];
  const errors: string[] = [];
  lines.slice(1).forEach((cells, n) => {
    const row: Item = {};
    cols.forEach((f, i) => {
      const cell = cells[i] ?? "";
      if (f === "status") row.status = cell.toLowerCase() === "inactive" ? "inactive" : "active";
      else if (f && cell) row[f] = cell;
    });
    if (!row.name) errors.push(`Row ${n + 2}: missing name`);
    else rows.push(row);
  });
  return parsedRows(rows, errors, errors.slice());
}
