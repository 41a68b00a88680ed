import { describe, expect, it } from "vitest";
import { convertViaUsd } from "@/components/currency/fx";
import { poCsv } from "@/components/procurement/orders";
import { parseSupplierCsv } from "./suppliers";
import { orderRows, ordersCsv } from "./orderRows";
import { addressLines } from "./SupplierDetails";
import { ITEM_IMPORT, SUPPLIER_IMPORT } from "./importKinds";
import { wholeFileCounts } from "./ImportDialog";
import { isLow, isOut, itemFigure, itemsCsv, parseItemCsv, stockStatus } from "./stock";

describe("stock states", () => {
  it.each([
    [{ quantity: 0, reorderLevel: 5 }, true, true, "Out of Stock"],
    [{ quantity: 3, reorderLevel: 5 }, false, true, "Low Stock"],
    [{ reorderLevel: 5 }, true, false, "Out of Stock"],
    [{ quantity: 9 }, false, false, "In Stock"],
  ])("%j", (item, out, low, label) => {
    expect([isOut(item), isLow(item), stockStatus(item).label]).toEqual([out, low, label]);
  });
});

describe("item form figures", () => {
  const whole = "Enter a whole number of 0 or more";
  const amount = "Enter an amount of 0 or more";
  it.each([
    ["", true, { value: null }],
    ["  12 ", true, { value: 12 }],
    ["0", true, { value: 0 }],
    ["twelve", true, { error: whole }],
    ["-3", true, { error: whole }],
    ["2.5", true, { error: whole }],
    ["1e400", true, { error: whole }],
    ["NaN", true, { error: whole }],
    ["0x10", true, { error: whole }],
    ["2.50", false, { value: 2.5 }],
    [".5", false, { value: 0.5 }],
    ["-1", false, { error: amount }],
    ["Infinity", false, { error: amount }],
    ["12abc", false, { error: amount }],
  ])("%j (whole %s)", (text, isWhole, want) => {
    expect(itemFigure(text, isWhole)).toEqual(want);
  });
});

describe("item and supplier files", () => {
  it("maps headings in any case, sends the figures as the file writes them and quotes exports", () => {
    // The import decides what reads as a number: "abc" and "twelve" go as they are, to be refused
    // there, never as a 0 put in their place.
    const parsed = parseItemCsv("\uFEFFProduct Name,Unit_Price,SKU,Qty\r\nTea,abc,T1,twelve\r\n,2,T2,1\r\nBread,2.5,B1,\n");
    expect(parsed.rows).toEqual([
      { name: "Tea", price: "abc", sku: "T1", quantity: "twelve" },
      { name: "Bread", price: "2.5", sku: "B1" },
    ]);
    expect(parsed.errors).toEqual(["Row 3: missing name"]);
    expect(parsed.dropped).toEqual(["Row 3: missing name"]);
    expect(parseItemCsv("name\nTea").errors).toEqual(["CSV must include at least sku and name columns"]);
    expect(itemsCsv([{ sku: "=1+1", name: 'Say "hi"', quantity: 2 }]).split("\n")[1]).toBe('"\'=1+1","Say ""hi""",2,"","",""');
  });

  it("reads supplier headings and statuses", () => {
    const { rows } = parseSupplierCsv("Supplier,Email,Telephone,Zip_Code,E-mail,Status\nAcme,a@x,1,00263,ignored,INACTIVE\nBeta,,,,,maybe");
    expect(rows).toEqual([
      { name: "Acme", contactEmail: "a@x", contactPhone: "1", zipCode: "00263", status: "inactive" },
      { name: "Beta", status: "active" },
    ]);
  });

  it("reads a supplier file's quoting and line ends, and reports what it cannot use", () => {
    const text = '\uFEFFCompany_Name,contact-person,Notes\r\n"Acme, ""North""", Rudo \r\n\r\n,nobody\r\n  \nBeta';
    expect(parseSupplierCsv(text)).toEqual({
      rows: [{ name: 'Acme, "North"', contactPerson: "Rudo" }, { name: "Beta" }],
      errors: ["Row 3: missing name"],
      dropped: ["Row 3: missing name"],
    });
    expect(parseSupplierCsv("\uFEFF\r\n \n").errors).toEqual(["File is empty"]);
    expect(parseSupplierCsv("email,city\na@x,Harare")).toEqual({ rows: [], errors: ["CSV must include a name column"] });
  });

  it("previews supplier rows and joins the first three errors", () => {
    const cells = (r: Record<string, unknown>) => SUPPLIER_IMPORT.columns.map(([, get]) => get(r));
    expect(SUPPLIER_IMPORT.columns.map(([h]) => h)).toEqual(["Name", "Email", "Phone", "City", "Status"]);
    expect(cells({ name: "Acme", city: "Harare" })).toEqual(["Acme", undefined, undefined, "Harare", "active"]);
    expect(SUPPLIER_IMPORT.errorsView(["a", "b", "c", "d"])).toBe("a · b · c");
    expect(SUPPLIER_IMPORT.doneText({ created: 2, updated: 1 })).toBe("2 created, 1 updated, 0 skipped.");
    expect(ITEM_IMPORT.doneText({ created: 2, updated: 1, skipped: 3 })).toBe("Imported: 2 created, 1 updated, 3 skipped.");
  });

  it("counts the rows the page left out among the skipped, with their reasons first", () => {
    const parsed = parseItemCsv("sku,name\nA1,Tea\n,Cake\nB1,\nC1,Milk\n");
    expect(parsed.rows).toHaveLength(2);
    const whole = wholeFileCounts({ created: 1, updated: 0, skipped: 1, errors: ["Skipped row missing sku or name: X"] }, parsed.dropped ?? []);
    expect(ITEM_IMPORT.doneText(whole)).toBe("Imported: 1 created, 0 updated, 3 skipped.");
    expect(whole.reasons).toEqual(["Row 3: missing SKU", "Row 4: missing name", "Skipped row missing sku or name: X"]);
  });

  it("keeps a vendor with a comma in one cell", () => {
    const line = poCsv([{ poNumber: "PO-123456789", vendor: "Acme, Ltd", status: "draft", total: 7.5 }]).split("\n")[1];
    expect(line).toBe('"23456789","Acme, Ltd","draft",7.50,""');
  });
});

describe("currency conversion", () => {
  it("goes through the dollar, a missing or zero rate counting as 1", () => {
    const rates = { USD: 1, EUR: 0.5, ZAR: 20, XXX: 0 };
    expect(convertViaUsd(1000, "EUR", "ZAR", rates)).toBe(40000);
    expect(convertViaUsd(10, "XXX", "USD", rates)).toBe(10);
  });
});

describe("orders tab rows", () => {
  it("counts a purchase order's items and lines from its stored lines, also in the CSV", () => {
    const po = { _id: "po1", poNumber: "PO-20260601-ABC123", vendor: "Acme", total: 340, status: "sent", createdAt: "2026-06-01T10:00:00.000Z", lines: [{ name: "Bolts", quantity: 30 }, { name: "Nuts", quantity: 4 }] };
    const sale = { _id: "o1", orderId: "ORD-1", total: 12, status: "completed", createdAt: "2026-06-02T10:00:00.000Z", items: [{ quantity: 2 }] };
    const [saleRow, poRow] = orderRows([po], [sale]);
    expect(poRow).toMatchObject({ type: "purchase", itemsCount: 34, extra: 2 });
    expect(saleRow).toMatchObject({ type: "sales", itemsCount: 2 });
    expect(ordersCsv([poRow]).split("\n")[1]).toMatch(/,34$/);
  });
});

describe("supplier details", () => {
  it("lays the address out as street, then city, state and ZIP, then country", () => {
    expect(addressLines({ address: "1 Main Rd", city: "Harare", zipCode: "0000", country: "Zimbabwe" })).toEqual(["1 Main Rd", "Harare, 0000", "Zimbabwe"]);
    expect(addressLines({ country: "Zimbabwe", zipCode: "1" })).toEqual([]);
  });
});
