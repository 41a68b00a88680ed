import { describe, expect, it } from 'vitest';
import { clientGroups, contactPayload, contactsCsv, dealPayload, dealRows, figures, filterContacts, filterDeals, stageSlices } from './crmModel';

const contacts = [
  { _id: 'a', name: 'Ann', company: ' Acme ', emails: ['ann@acme.io', 'x@y'], deals: [
    { dealId: 'd1', name: 'Fleet', value: 1000, stage: 'won' },
    { dealId: 'd2', name: 'Lost one', value: 500, stage: 'lost' },
    { name: 'Support', value: 2000, stage: 'lead' },
  ] },
  { _id: 'b', contactId: 'B', name: 'Ben', deals: [{ dealId: 'd4', name: '=cmd', value: '7', stage: 'odd' }] },
  { _id: 'c', name: 'Cara', company: '' },
];

describe('CRM figures', () => {
  it('counts the pipeline, the won value and the win rate', () => {
    const one = [contacts[0]];
    expect(figures(one)).toEqual({ contacts: 1, clients: 1, deals: 3, openPipeline: 2000, wonValue: 1000, winRate: 33 });
    expect(clientGroups(one)[0]).toEqual({ company: 'Acme', contacts: 1, deals: 3, pipeline: 3500, won: 1000 });
  });

  it('groups contacts without a company as Independent and leaves unknown stages out of the chart', () => {
    const groups = clientGroups(contacts);
    expect(groups.map((g) => [g.company, g.contacts])).toEqual([['Acme', 1], ['Independent', 2]]);
    const rows = dealRows(contacts);
    expect(rows.map((r) => [r.dealId, r.contactId])).toEqual([['d1', 'a'], ['d2', 'a'], ['', 'a'], ['d4', 'B']]);
    expect(stageSlices(rows).map((s) => [s.id, s.count])).toEqual([['lead', 1], ['won', 1], ['lost', 1]]);
  });

  it('searches untrimmed and finds deals by their contact', () => {
    expect(filterContacts(contacts, '   ').length).toBe(3);
    expect(filterContacts(contacts, ' acme').map((c) => c._id)).toEqual(['a']);
    expect(filterContacts(contacts, 'ANN@').map((c) => c._id)).toEqual(['a']);
    expect(filterDeals(dealRows(contacts), 'all', 'ben').map((r) => r.dealId)).toEqual(['d4']);
    expect(filterDeals(dealRows(contacts), 'won', '').map((r) => r.dealId)).toEqual(['d1']);
  });

  it('builds payloads without an organisation and reads numbers leniently', () => {
    expect(contactPayload({ name: ' Ann ', company: '  ', email: ' a@b ', phone: '' })).toEqual({ name: 'Ann', emails: ['a@b'], phones: [] });
    expect(dealPayload({ contactId: 'a', name: ' X ', value: 'abc', stage: 'won', probability: '' })).toEqual({ name: 'X', value: 0, stage: 'won', probability: 0 });
  });

  it('exports quoted text with formula cells guarded, counts and amounts bare', () => {
    const csv = contactsCsv([contacts[0], { name: '=HYPERLINK("x")', deals: [] }]);
    expect(csv.split('\n')).toEqual([
      '"Contact","Company","Email","Phone","Deals","Pipeline"',
      '"Ann"," Acme ","ann@acme.io","",3,3500.00',
      '"\'=HYPERLINK(""x"")","","","",0,0.00',
    ]);
  });
});
