// The CRM page's figures, all computed from the organisation's contacts
// with their embedded deals.

import { csvAmount, toCsv } from '@/platform/files';
import { asText, docsOf, numOf, textOf, type Rec as Doc } from '@/platform/bridge/replies';

export type ChipColour = 'secondary' | 'info' | 'warning' | 'error' | 'success' | 'default';

export const STAGES: Array<{ id: string; label: string; colour: string; chip: ChipColour }> = [
  { id: 'lead', label: 'Lead', colour: '#9e9e9e', chip: 'secondary' },
  { id: 'qualified', label: 'Qualified', colour: '#2196f3', chip: 'info' },
  { id: 'proposal', label: 'Proposal', colour: '#ff9800', chip: 'warning' },
  { id: 'negotiation', label: 'Negotiation', colour: '#f44336', chip: 'error' },
  { id: 'won', label: 'Won', colour: '#0AA775', chip: 'success' },
  { id: 'lost', label: 'Lost', colour: '#757575', chip: 'default' },
];

export const stageOf = (id: unknown) => STAGES.find((s) => s.id === id);

export interface DealRow extends Doc {
  dealId: string;
  contactId: string;
  contactName: unknown;
  company: unknown;
}

export interface ClientGroup {
  company: string;
  contacts: number;
  deals: number;
  pipeline: number;
  won: number;
}

export interface CrmFigures {
  contacts: number;
  clients: number;
  deals: number;
  openPipeline: number;
  wonValue: number;
  winRate: number;
}

/** A contact's id text: its non-empty `contactId`, else its `_id`. */
export function contactIdText(c: Doc): string {
  const own = asText(c.contactId);
  return own !== '' ? own : asText(c._id);
}

export function dealRows(contacts: Doc[]): DealRow[] {
  return contacts.flatMap((c) =>
    docsOf(c.deals).map((d) => ({
      ...d,
      dealId: asText(d.dealId),
      contactId: contactIdText(c),
      contactName: c.name,
      company: c.company,
    })),
  );
}

export function clientGroups(contacts: Doc[]): ClientGroup[] {
  const groups = new Map<string, ClientGroup>();
  for (const c of contacts) {
    const name = textOf(c.company).trim() || 'Independent';
    const g = groups.get(name) ?? { company: name, contacts: 0, deals: 0, pipeline: 0, won: 0 };
    g.contacts += 1;
    for (const d of docsOf(c.deals)) {
      g.deals += 1;
      g.pipeline += numOf(d.value);
      if (d.stage === 'won') g.won += numOf(d.value);
    }
    groups.set(name, g);
  }
  return [...groups.values()].sort((a, b) => b.pipeline - a.pipeline);
}

export function figures(contacts: Doc[]): CrmFigures {
  const rows = dealRows(contacts);
  const won = rows.filter((r) => r.stage === 'won');
  const open = rows.filter((r) => r.stage !== 'won' && r.stage !== 'lost');
  return {
    contacts: contacts.length,
    clients: clientGroups(contacts).length,
    deals: rows.length,
    openPipeline: open.reduce((s, r) => s + numOf(r.value), 0),
    wonValue: won.reduce((s, r) => s + numOf(r.value), 0),
    winRate: rows.length ? Math.round((won.length / rows.length) * 100) : 0,
  };
}

/** Deal counts per known stage, in stage order, leaving out empty stages. */
export function stageSlices(rows: DealRow[]) {
  return STAGES.map((s) => ({ ...s, count: rows.filter((r) => r.stage === s.id).length })).filter((s) => s.count > 0);
}

const contains = (v: unknown, q: string) => typeof v === 'string' && v.toLowerCase().includes(q);

export function filterContacts(contacts: Doc[], search: string): Doc[] {
  if (search.trim() === '') return contacts;
  const q = search.toLowerCase();
  return contacts.filter(
    (c) => contains(c.name, q) || contains(c.company, q) || docsOrTexts(c.emails).some((e) => contains(e, q)),
  );
}

const docsOrTexts = (v: unknown): unknown[] => (Array.isArray(v) ? v : []);

export function filterDeals(rows: DealRow[], stage: string, search: string): DealRow[] {
  const q = search.toLowerCase();
  return rows.filter(
    (r) =>
      (stage === 'all' || r.stage === stage) &&
      (search.trim() === '' || contains(r.name, q) || contains(r.contactName, q) || contains(r.company, q)),
  );
}

export interface ContactForm {
  name: string;
  company: string;
  email: string;
  phone: string;
}

export interface DealForm {
  contactId: string;
  name: string;
  value: string;
  stage: string;
  probability: string;
}

export const EMPTY_CONTACT: ContactForm = { name: '', company: '', email: '', phone: '' };
export const INITIAL_DEAL: DealForm = { contactId: '', name: '', value: '', stage: 'lead', probability: '25' };

const oneOrNone = (text: string) => (text.trim() ? [text.trim()] : []);
const firstText = (v: unknown) => textOf(docsOrTexts(v)[0]);

/** The contact payload of the form (a create adds the organisation, which the back end takes from the session anyway). */
export function contactPayload(form: ContactForm): Doc {
  const data: Doc = { name: form.name.trim(), emails: oneOrNone(form.email), phones: oneOrNone(form.phone) };
  if (form.company.trim()) data.company = form.company.trim();
  return data;
}

export const contactForm = (c: Doc): ContactForm => ({
  name: textOf(c.name),
  company: textOf(c.company),
  email: firstText(c.emails),
  phone: firstText(c.phones),
});

const numberOrZero = (text: string) => {
  const n = Number(text);
  return text.trim() !== '' && Number.isFinite(n) ? n : 0;
};

export const dealPayload = (form: DealForm): Doc => ({
  name: form.name.trim(),
  value: numberOrZero(form.value),
  stage: form.stage,
  probability: numberOrZero(form.probability),
});

export const dealForm = (r: DealRow): DealForm => ({
  contactId: r.contactId,
  name: textOf(r.name),
  value: String(r.value ?? 0),
  stage: textOf(r.stage),
  probability: String(r.probability ?? 0),
});

export const firstEmail = (c: Doc) => firstText(c.emails);
export const firstPhone = (c: Doc) => firstText(c.phones);

/** The contacts CSV: one line per contact with its deal count and pipeline. */
export function contactsCsv(contacts: Doc[]): string {
  return toCsv(
    ['Contact', 'Company', 'Email', 'Phone', 'Deals', 'Pipeline'],
    contacts.map((c) => {
      const deals = docsOf(c.deals);
      return [
        textOf(c.name),
        textOf(c.company),
        firstEmail(c),
        firstPhone(c),
        deals.length,
        csvAmount(deals.reduce((s, d) => s + numOf(d.value), 0)),
      ];
    }),
  );
}
