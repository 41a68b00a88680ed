// The two CSV imports of the inventory page: stock items and suppliers.
import { bulkUpsertInventoryItems, bulkUpsertSuppliers } from "@/platform/services/inventory";
import { countsText, type ImportKind } from "./ImportDialog";
import { ITEM_TEMPLATE, parseItemCsv } from "./stock";
import { SUPPLIER_TEMPLATE, parseSupplierCsv } from "./suppliers";

export const ITEM_IMPORT: ImportKind = {
  title: "Import stock from CSV",
  note: (
    <>
      Columns: <b>sku</b>, <b>name</b>, quantity, location, reorderLevel, price. Existing SKUs can be updated or skipped.
    </>
  ),
  templateButton: "Download template",
  template: ITEM_TEMPLATE,
  templateFile: "inventory-stock-template.csv",
  parse: parseItemCsv,
  switchLabel: "Update existing items when SKU matches",
  columns: [
    ["SKU", (r) => r.sku],
    ["Name", (r) => r.name],
    ["Qty", (r) => r.quantity],
    ["Location", (r) => r.location],
    ["Reorder", (r) => r.reorderLevel],
    ["Price", (r) => r.price],
  ],
  preview: 8,
  previewCount: true,
  errorsView: (errors) => (
    <>
      {errors.slice(0, 5).map((e, i) => (
        <div key={i}>{e}</div>
      ))}
      {errors.length > 5 && <div>+{errors.length - 5} more</div>}
    </>
  ),
  importLabel: (n) => `Import ${n} items`,
  doneText: (r) => `Imported: ${countsText(r)}`,
  send: bulkUpsertInventoryItems,
};

export const SUPPLIER_IMPORT: ImportKind = {
  title: "Import suppliers from CSV",
  note: (
    <>
      Required column: <b>name</b>. Optional: email, phone, address, city, status, etc.
    </>
  ),
  templateButton: "Template",
  template: SUPPLIER_TEMPLATE,
  templateFile: "suppliers-template.csv",
  parse: parseSupplierCsv,
  switchLabel: "Update existing suppliers when name matches",
  columns: [
    ["Name", (r) => r.name],
    ["Email", (r) => r.contactEmail],
    ["Phone", (r) => r.contactPhone],
    ["City", (r) => r.city],
    ["Status", (r) => r.status ?? "active"],
  ],
  preview: 6,
  previewCount: false,
  errorsView: (errors) => errors.slice(0, 3).join(" · "),
  importLabel: () => "Import",
  doneText: countsText,
  send: bulkUpsertSuppliers,
};
