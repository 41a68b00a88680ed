// Receipt design: the front end's defaults, the design built from an
// organisation record, and the toggles grouped for the design editor.
import { RECEIPT_SETTING_KEYS, type ReceiptDesign, type ReceiptSettingKey, type ReceiptSettings } from "./types";

export const DEFAULT_LOGO_URL = "/logo.png";
export const DEFAULT_TAGLINE = "Business made simple";
export const DEFAULT_COMPANY_NAME = "Varkona";
export const DEFAULT_FOOTER_TEXT = "Thank you!";

export const DEFAULT_RECEIPT_SETTINGS: ReceiptSettings = Object.freeze(
  Object.fromEntries(RECEIPT_SETTING_KEYS.map((k) => [k, k !== "showEmail" && k !== "showAddress"])),
) as ReceiptSettings;

export interface ReceiptFeature {
  key: ReceiptSettingKey;
  label: string;
}
export interface ReceiptFeatureGroup {
  id: "header" | "order" | "totals" | "payment" | "footer";
  title: string;
  features: ReceiptFeature[];
}

export const RECEIPT_FEATURE_GROUPS: ReceiptFeatureGroup[] = [
  {
    id: "header",
    title: "Header & branding",
    features: [
      { key: "showLogo", label: "Company logo" },
      { key: "showCompanyName", label: "Company name" },
      { key: "showTagline", label: "Tagline" },
      { key: "showPhone", label: "Phone number" },
      { key: "showEmail", label: "Email address" },
      { key: "showAddress", label: "Address" },
    ],
  },
  {
    id: "order",
    title: "Order details",
    features: [
      { key: "showTable", label: "Table number" },
      { key: "showReceiptId", label: "Receipt ID" },
      { key: "showDate", label: "Date & time" },
    ],
  },
  {
    id: "totals",
    title: "Totals",
    features: [
      { key: "showSubtotal", label: "Subtotal" },
      { key: "showTax", label: "Tax line" },
    ],
  },
  {
    id: "payment",
    title: "Payment",
    features: [
      { key: "showPaidAmount", label: "Amount paid" },
      { key: "showChange", label: "Change" },
      { key: "showPaymentReference", label: "Payment reference" },
      { key: "showPaynowNumber", label: "PayNow / mobile" },
      { key: "showCardReference", label: "Card reference" },
      { key: "showPaymentMethod", label: "Payment method" },
    ],
  },
  {
    id: "footer",
    title: "Footer",
    features: [
      { key: "showQrCode", label: "QR code" },
      { key: "showFooterMessage", label: "Thank-you message" },
    ],
  },
];

/** All nineteen toggles, in the editor's order. */
export const RECEIPT_FEATURES: ReceiptFeature[] = RECEIPT_FEATURE_GROUPS.flatMap((g) => g.features);

/** A partial settings object over the defaults; only boolean values count. */
export function mergeReceiptSettings(partial: unknown): ReceiptSettings {
  const out = { ...DEFAULT_RECEIPT_SETTINGS };
  if (partial && typeof partial === "object") {
    const src = partial as Record<string, unknown>;
    for (const key of RECEIPT_SETTING_KEYS) if (typeof src[key] === "boolean") out[key] = src[key] as boolean;
  }
  return out;
}

function trimmed(value: unknown): string | undefined {
  if (typeof value !== "string") return undefined;
  const t = value.trim();
  return t === "" ? undefined : t;
}

/** Images shown on a receipt come from the app itself or a data address, never from the network. */
export function safeImageUrl(url: unknown): string {
  const t = trimmed(url);
  if (!t) return DEFAULT_LOGO_URL;
  if (/^data:image\/[a-z0-9.+-]+[;,]/i.test(t)) return t;
  if (t.startsWith("/") && !t.startsWith("//") && !t.includes("\\")) return t;
  return DEFAULT_LOGO_URL;
}

/** The design from an organisation record; an empty object gives the pure defaults. */
export function receiptDesignFromOrg(org: unknown): ReceiptDesign {
  const o = (org && typeof org === "object" ? org : {}) as Record<string, unknown>;
  const os = (o.orgSettings && typeof o.orgSettings === "object" ? o.orgSettings : {}) as Record<string, unknown>;
  return {
    settings: mergeReceiptSettings(o.receiptDesignSettings),
    branding: {
      companyName: trimmed(o.name) ?? DEFAULT_COMPANY_NAME,
      logoUrl: trimmed(o.logoUrl) ?? DEFAULT_LOGO_URL,
      tagline: trimmed(os.tagline) ?? DEFAULT_TAGLINE,
      phone: trimmed(os.phone),
      email: trimmed(os.email),
      address: trimmed(os.address),
      footerText: trimmed(os.receiptFooter) ?? DEFAULT_FOOTER_TEXT,
    },
  };
}

/** A design as the back end sends it, read defensively: missing parts take the defaults. */
export function normaliseReceiptDesign(value: unknown): ReceiptDesign | null {
  if (!value || typeof value !== "object") return null;
  const v = value as Record<string, unknown>;
  const b = (v.branding && typeof v.branding === "object" ? v.branding : {}) as Record<string, unknown>;
  const base = receiptDesignFromOrg({}).branding;
  const text = (x: unknown) => (typeof x === "string" ? x : undefined);
  return {
    settings: mergeReceiptSettings(v.settings),
    branding: {
      companyName: text(b.companyName) ?? base.companyName,
      logoUrl: text(b.logoUrl) ?? base.logoUrl,
      tagline: text(b.tagline) ?? base.tagline,
      phone: text(b.phone) ?? null,
      email: text(b.email) ?? null,
      address: text(b.address) ?? null,
      footerText: text(b.footerText) ?? base.footerText,
    },
  };
}
