// The receipt switches the design tab offers, in groups, with their defaults.

export const DEFAULT_TAGLINE = 'Sell, stock and account in one place';

export const RECEIPT_GROUPS: Array<{ title: string; features: Array<[key: string, label: string]> }> = [
  {
    title: 'Header & branding',
    features: [
      ['showLogo', 'Company logo'],
      ['showCompanyName', 'Company name'],
      ['showTagline', 'Tagline'],
      ['showPhone', 'Phone number'],
      ['showEmail', 'Email address'],
      ['showAddress', 'Address'],
    ],
  },
  {
    title: 'Order details',
    features: [
      ['showTable', 'Table number'],
      ['showReceiptId', 'Receipt ID'],
      ['showDate', 'Date & time'],
    ],
  },
  {
    title: 'Totals',
    features: [
      ['showSubtotal', 'Subtotal'],
      ['showTax', 'Tax line'],
    ],
  },
  {
    title: 'Payment',
    features: [
      ['showPaidAmount', 'Amount paid'],
      ['showChange', 'Change'],
      ['showPaymentReference', 'Payment reference'],
      ['showPaynowNumber', 'PayNow / mobile'],
      ['showCardReference', 'Card reference'],
      ['showPaymentMethod', 'Payment method'],
    ],
  },
  {
    title: 'Footer',
    features: [
      ['showQrCode', 'QR code'],
      ['showFooterMessage', 'Thank-you message'],
    ],
  },
];

export type ReceiptSettings = Record<string, boolean>;

export const DEFAULT_RECEIPT_SETTINGS: ReceiptSettings = Object.fromEntries(
  RECEIPT_GROUPS.flatMap((g) => g.features.map(([key]) => [key, key !== 'showEmail' && key !== 'showAddress'])),
);

export interface ReceiptBranding {
  companyName?: string;
  logoUrl?: string;
  tagline?: string;
  phone?: string | null;
  email?: string | null;
  address?: string | null;
  footerText?: string;
}

export const DEFAULT_BRANDING: ReceiptBranding = {
  companyName: 'Varkona',
  logoUrl: '/logo.png',
  tagline: DEFAULT_TAGLINE,
  phone: null,
  footerText: 'Thank you!',
};

/** All 19 switches: the defaults overlaid by the current choices. */
export function settingsToSend(current: ReceiptSettings): ReceiptSettings {
  const out: ReceiptSettings = {};
  for (const [key, fallback] of Object.entries(DEFAULT_RECEIPT_SETTINGS)) {
    out[key] = typeof current[key] === 'boolean' ? current[key] : fallback;
  }
  return out;
}

export const allSwitches = (on: boolean): ReceiptSettings =>
  Object.fromEntries(Object.keys(DEFAULT_RECEIPT_SETTINGS).map((key) => [key, on]));
