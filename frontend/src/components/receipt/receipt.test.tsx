import { describe, expect, it, vi } from "vitest";
import { render, screen, waitFor } from "@testing-library/react";
import {
  ReceiptView,
  buildReceiptHtmlWithQr,
  escapeHtml,
  mergeReceiptSettings,
  printableReceipt,
  receiptChange,
  receiptDesignFromOrg,
  receiptQrData,
  vatLabel,
  type PosReceipt,
  type ReceiptDesign,
} from "./index";

import { openTextPdf } from "@/platform/files";
import { pdfTextOf } from "@/platform/testing/pdfText";
import { writeReceipt } from "./receiptPdf";

vi.mock("@/platform/services/receipt", () => ({ getReceiptDesignForCurrentOrg: async () => null }));

const base: PosReceipt = {
  id: "R-1",
  date: "2026-03-04T10:20:30.123Z",
  cashierName: "Tendai",
  entries: [{ item: { id: "a", name: "Tea <hot> & \"sweet\" 'x'", price: 2.5 }, qty: 2 }],
  subtotal: 5,
  tax: 0.78,
  total: 5.78,
  payment: { method: "cash", paidAmount: 5.78 },
};
const fiscal = { fiscalDayNo: 3, receiptGlobalNo: 41, receiptId: 9001, qrCodeUrl: "https://fdms.example/q?x=1" };

function design(over: Partial<ReceiptDesign["settings"]> = {}, org: object = {}): ReceiptDesign {
  const d = receiptDesignFromOrg(org);
  return { ...d, settings: { ...d.settings, ...over } };
}

describe("receipt design", () => {
  it("builds from an organisation and falls back to defaults", () => {
    const d = receiptDesignFromOrg({
      name: "  Acme ",
      orgSettings: { phone: " ", receiptFooter: " Bye " },
      receiptDesignSettings: { showEmail: true, showLogo: false, bogus: true },
    });
    expect(d.branding).toMatchObject({ companyName: "Acme", logoUrl: "/logo.png", footerText: "Bye" });
    expect(d.branding.phone).toBeUndefined();
    expect(d.settings).toMatchObject({ showEmail: true, showLogo: false, showAddress: false, showQrCode: true });
    expect(receiptDesignFromOrg({}).branding.companyName).toBe("Varkona");
    expect(Object.keys(mergeReceiptSettings(null))).toHaveLength(19);
    expect(vatLabel()).toBe("VAT (15.5%)");
  });
});

describe("receipt figures", () => {
  it.each([
    ["cash paid exactly", { method: "cash", paidAmount: 5.78 }, 0],
    ["cash overpaid", { method: "cash", paidAmount: 10 }, 4.22],
    ["recorded change wins", { method: "cash", paidAmount: 10, changeAmount: 1 }, 1],
    ["card", { method: "card", paidAmount: 10 }, 0],
  ])("change: %s", (_n, payment, want) => {
    expect(receiptChange({ ...base, payment })).toBeCloseTo(want, 5);
  });

  it("QR encodes the fiscal address, else the id and total", () => {
    expect(receiptQrData(base)).toBe('{"id":"R-1","total":5.78}');
    expect(receiptQrData({ ...base, fiscal })).toBe(fiscal.qrCodeUrl);
  });

  it("shows amounts as the one money text rounds them, never a float's toFixed", () => {
    // 7.00 at 15.5 % is 1.085, whose double lies just below it: toFixed gave $1.08.
    const r = printableReceipt({ ...base, subtotal: 7, tax: 7 * 0.155, total: 7 + 7 * 0.155, payment: { method: "card" } }, design());
    expect(r.totals.slice(0, 3).map((t) => t.value)).toEqual(["$7.00", "$1.09", "$8.09"]);
  });
});

describe("the saved PDF", () => {
  const paid = { ...base, subtotal: 7, tax: 1.09, total: 8.09, payment: { method: "cash", paidAmount: 10 }, fiscal };
  const named = design({ showLogo: false }, {
    name: "Mutasa Hardware and Building Supplies of Greater Harare (Private) Limited",
    orgSettings: { tagline: "Everything for the roof over your head" },
  });

  it("holds the printable receipt as text: the figures paid and the change, colons and brackets whole", async () => {
    const pdf = await openTextPdf(8);
    await writeReceipt(pdf, printableReceipt(paid, named), null);
    const { text, pages } = await pdfTextOf(pdf.blob());
    const flat = text.replace(/\s+/g, " ");
    expect(pages).toBe(1);
    for (const row of [/Subtotal\s+\$7\.00/, /VAT \(15\.5%\)\s+\$1\.09/, /Total\s+\$8\.09/, /Paid\s+\$10\.00/, /Change\s+\$1\.91/])
      expect(text).toMatch(row);
    expect(text).toMatch(/Date: .*\d{2}:\d{2}/);
    expect(text).toMatch(/Receipt ID: R-1/);
    expect(text).toContain("Verification: —");
    // The long name wraps over lines of its own, and the tagline follows it whole.
    expect(flat).toContain("Mutasa Hardware and Building Supplies of Greater Harare (Private) Limited Everything for the roof over your head");
    expect(text.split("\n").some((l) => l.trim() === "Everything for the roof over your head")).toBe(true);
  });

  it("goes on over as many pages as a long receipt needs, never shrunk to one", async () => {
    const long = { ...paid, entries: Array.from({ length: 90 }, (_, i) => ({ item: { id: String(i), name: `Item ${i + 1}`, price: 1 }, qty: 1 })) };
    const pdf = await openTextPdf(8);
    await writeReceipt(pdf, printableReceipt(long, named), null);
    const { text, pages } = await pdfTextOf(pdf.blob());
    expect(pages).toBeGreaterThanOrEqual(2);
    for (const n of [1, 45, 90]) expect(text).toMatch(new RegExp(`Item ${n} x 1\\s+\\$1\\.00`));
    expect(text).toMatch(/Change\s+\$1\.91/);
  });
});

describe("printable receipt", () => {
  it("escapes every inserted text", () => {
    expect(escapeHtml(`<a href="x">&'</a>`)).toBe("&lt;a href=&quot;x&quot;&gt;&amp;&#039;&lt;/a&gt;");
    const html = buildReceiptHtmlWithQr(base, design({}, { name: "<b>Shop</b>" }));
    expect(html).toContain("&lt;b&gt;Shop&lt;/b&gt;");
    expect(html).toContain("Tea &lt;hot&gt; &amp; &quot;sweet&quot; &#039;x&#039; x 2");
    expect(html).not.toContain("<b>Shop</b>");
  });

  it.each([
    ["no fiscal block unfiscalised", base, ["Fiscal invoice"], []],
    ["dash without a verification code", { ...base, fiscal }, [], ["Verification: —", "FDMS ID: 9001", "Day 3"]],
    ["no change when paid exactly", base, ["Change"], ["Paid"]],
    [
      "card reference twice",
      { ...base, payment: { method: "card", reference: "C-7", cardReference: "C-7" } },
      [],
      ["Reference", "Card Ref", "Paid using Card"],
    ],
  ])("%s", (_n, r, absent: string[], present: string[]) => {
    const html = buildReceiptHtmlWithQr(r as PosReceipt, design());
    for (const t of absent) expect(html).not.toContain(t);
    for (const t of present) expect(html).toContain(t);
  });

  it("keeps a network logo off the receipt", () => {
    const html = buildReceiptHtmlWithQr(base, design({}, { logoUrl: "https://tracker.example/p.png" }));
    expect(html).not.toContain("tracker.example");
  });
});

describe("ReceiptView", () => {
  it("hides the cashier with the header and shows the fiscal block", async () => {
    const off = Object.fromEntries(
      ["showLogo", "showCompanyName", "showTagline", "showPhone", "showEmail", "showAddress", "showTable", "showReceiptId", "showDate"].map(
        (k) => [k, false],
      ),
    );
    const { unmount } = render(<ReceiptView receipt={{ ...base, fiscal }} design={design(off)} />);
    expect(screen.queryByText(/Cashier:/)).toBeNull();
    expect(screen.getByText("ZIMRA FISCAL RECEIPT")).toBeTruthy();
    expect(screen.queryByText("Print Receipt")).toBeNull();
    unmount();
    render(<ReceiptView receipt={base} onClose={() => {}} />);
    await waitFor(() => expect(screen.getByText("Cashier: Tendai")).toBeTruthy());
    expect(screen.getByText("Tea <hot> & \"sweet\" 'x' × 2")).toBeTruthy();
    expect(screen.getByText("Print Receipt")).toBeTruthy();
    expect(screen.queryByTestId("receipt-fiscal")).toBeNull();
  });
});
