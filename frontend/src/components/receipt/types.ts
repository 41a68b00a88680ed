// The records a printed point-of-sale receipt is made from.

export interface ReceiptItemRef {
  id: string;
  name: string;
  price: number;
  [key: string]: unknown;
}

export interface ReceiptEntry {
  item: ReceiptItemRef;
  qty: number;
  /** The line's amount before VAT as the order stores it. */
  lineTotal?: number;
}

export interface ReceiptPayment {
  method: string;
  paidAmount?: number;
  reference?: string;
  paynowNumber?: string;
  ecocashNumber?: string;
  cardReference?: string;
  changeAmount?: number;
}

/** The fiscal service's outcome as the receipt reads it. */
export interface ReceiptFiscal {
  fiscalDayNo?: number | string;
  receiptGlobalNo?: number | string;
  verificationCode?: string;
  receiptId?: number | string;
  qrCodeUrl?: string;
  [key: string]: unknown;
}

export interface ReceiptSchoolFee {
  termLabel?: string;
  studentName?: string;
  studentNumber?: string;
  className?: string;
  termFeesTotal?: number;
  paidThisTerm?: number;
  percentPaid?: number;
  remainingBalance?: number;
  /** Paid beyond the term's fees, held for the student. */
  creditBalance?: number;
}

export interface PosReceipt {
  id: string;
  /** ISO time text with milliseconds (UTC). */
  date: string;
  table?: string;
  cashierName?: string;
  entries: ReceiptEntry[];
  subtotal: number;
  tax: number;
  total: number;
  payment: ReceiptPayment;
  fiscal?: ReceiptFiscal;
  schoolFee?: ReceiptSchoolFee;
}

export const RECEIPT_SETTING_KEYS = [
  "showLogo",
  "showCompanyName",
  "showTagline",
  "showPhone",
  "showEmail",
  "showAddress",
  "showTable",
  "showReceiptId",
  "showDate",
  "showSubtotal",
  "showTax",
  "showPaidAmount",
  "showChange",
  "showPaymentReference",
  "showPaynowNumber",
  "showCardReference",
  "showPaymentMethod",
  "showQrCode",
  "showFooterMessage",
] as const;

export type ReceiptSettingKey = (typeof RECEIPT_SETTING_KEYS)[number];
export type ReceiptSettings = Record<ReceiptSettingKey, boolean>;

export interface ReceiptBranding {
  companyName: string;
  logoUrl: string;
  tagline: string;
  phone?: string | null;
  email?: string | null;
  address?: string | null;
  footerText: string;
}

export interface ReceiptDesign {
  settings: ReceiptSettings;
  branding: ReceiptBranding;
}
