// The organisation settings form: read from the organisation document with
// the defaults used when nothing is stored.

import { DEFAULT_TAGLINE } from './receiptDesign';

export interface OrgSettingsForm {
  timezone: string;
  dateFormat: string;
  defaultCurrency: string;
  lowStockAlerts: boolean;
  receiptFooter: string;
  phone: string;
  tagline: string;
  email: boolean;
  sms: boolean;
  push: boolean;
  darkMode: boolean;
  primaryColor: string;
}

type Doc = Record<string, unknown>;
const obj = (v: unknown): Doc => (v && typeof v === 'object' && !Array.isArray(v) ? (v as Doc) : {});
const text = (v: unknown, fallback: string) => (typeof v === 'string' ? v : fallback);

export function settingsFormOf(org: unknown, finance: unknown): OrgSettingsForm {
  const o = obj(org);
  const s = obj(o.orgSettings);
  const n = obj(o.notificationSettings);
  const t = obj(o.themeSettings);
  return {
    timezone: text(s.timezone, 'Africa/Harare') || 'Africa/Harare',
    dateFormat: text(s.dateFormat, 'dmy') || 'dmy',
    lowStockAlerts: s.lowStockAlerts !== false,
    receiptFooter: text(s.receiptFooter, ''),
    phone: text(s.phone, ''),
    tagline: text(s.tagline, DEFAULT_TAGLINE),
    email: n.email !== false,
    sms: n.sms === true,
    push: n.push !== false,
    darkMode: t.darkMode === true,
    primaryColor: text(t.primaryColor, '#0AA775') || '#0AA775',
    defaultCurrency: text(obj(finance).defaultCurrency, 'USD') || 'USD',
  };
}

/** The stored orgSettings with some of the form's keys laid over it. */
export function orgSettingsPatch(org: unknown, form: OrgSettingsForm, keys: Array<keyof OrgSettingsForm>): Doc {
  const stored = obj(obj(org).orgSettings);
  return { orgSettings: { ...stored, ...Object.fromEntries(keys.map((k) => [k, form[k]])) } };
}

/** The finance settings used when the organisation has none stored. */
export const DEFAULT_FINANCE_SETTINGS = {
  defaultCurrency: 'USD',
  accountCategories: [
    { id: 'cash', name: 'Cash', slug: 'cash', enabled: true },
    { id: 'bank', name: 'Bank', slug: 'bank', enabled: true },
    { id: 'other', name: 'Other', slug: 'other', enabled: true },
  ],
  paymentTypes: [
    { id: 'tuition-fees', name: 'Tuition Fees', enabled: true },
    { id: 'transport', name: 'Transport', enabled: true },
    { id: 'uniform-fee', name: 'Uniform Fee', enabled: true },
    { id: 'general-sale', name: 'General Sale', enabled: true },
    { id: 'supplies', name: 'Supplies', enabled: true },
    { id: 'services', name: 'Services', enabled: true },
    { id: 'misc', name: 'Miscellaneous', enabled: true },
  ],
};
