// The CRM page: contacts, client companies and the deal pipeline. The back
// end counts the figures and charts over every contact and deal and answers
// one page of the chosen tab's table, searched there, so nothing is capped.

import { useCallback, useState } from 'react';
import Box from '@mui/material/Box';
import Button from '@mui/material/Button';
import Card from '@mui/material/Card';
import Grid from '@mui/material/Grid';
import Stack from '@mui/material/Stack';
import Tab from '@mui/material/Tab';
import Typography from '@mui/material/Typography';
import AddIcon from '@mui/icons-material/Add';
import DownloadIcon from '@mui/icons-material/Download';
import EmojiEventsIcon from '@mui/icons-material/EmojiEventsOutlined';
import GroupIcon from '@mui/icons-material/GroupOutlined';
import PeopleIcon from '@mui/icons-material/PeopleAltOutlined';
import PercentIcon from '@mui/icons-material/Percent';
import RefreshIcon from '@mui/icons-material/Refresh';
import BusinessIcon from '@mui/icons-material/BusinessOutlined';
import TrendingUpIcon from '@mui/icons-material/TrendingUp';
import { crm } from '@/platform/services';
import { downloadCsv, todayUtc } from '@/platform/files';
import { formatWholeMoney } from '@/platform/formats';
import { useOrg } from '@/platform/session';
import { ContactDialog, DealDialog } from './CrmDialogs';
import { CrmOverview } from './CrmOverview';
import { ClientsTable, ContactsTable, PipelineTable } from './CrmTables';
import { Spinner, FigureCard, LoadError, NoticeSnackbar, thrownText, useServerPaging, type PageMessage as Notice, TabStrip } from '@/kit';
import {
  EMPTY_CONTACT, INITIAL_DEAL, contactForm, contactIdText, contactPayload, contactsCsv, dealForm,
  dealPayload, type ClientGroup, type ContactForm, type DealForm, type DealRow,
} from './crmModel';
import { docsOf, type Rec as Doc } from '@/platform/bridge/replies';
import type { CrmView } from '@/platform/services/crm';

type Reply = { success?: boolean; data?: unknown; error?: string };

/** The table each tab shows (the Overview reads only the figures and charts). */
const VIEWS: CrmView[] = ['contacts', 'contacts', 'clients', 'pipeline'];

/** Every contact, a page at a time, for the export and the deal dialog's choice. */
async function everyContact(most = Infinity): Promise<Doc[]> {
  const all: Doc[] = [];
  for (let page = 0; all.length < most; page++) {
    const r = await crm.getContactsPage('contacts', '', 'all', page, 500);
    if (!r.success || !r.data) throw new Error(r.error || 'Failed to load CRM data');
    all.push(...docsOf(r.data.rows));
    if (r.data.rows.length === 0 || all.length >= r.data.total) break;
  }
  return all;
}

export function CrmPage() {
  const { orgId = '' } = useOrg();
  const [search, setSearch] = useState('');
  const [stage, setStage] = useState('all');
  const [tab, setTab] = useState(0);
  const [notice, setNotice] = useState<Notice | null>(null);
  const [contactOpen, setContactOpen] = useState(false);
  const [editingContact, setEditingContact] = useState<Doc | null>(null);
  const [cForm, setCForm] = useState<ContactForm>(EMPTY_CONTACT);
  const [dealOpen, setDealOpen] = useState(false);
  const [editingDeal, setEditingDeal] = useState<DealRow | null>(null);
  const [dForm, setDForm] = useState<DealForm>(INITIAL_DEAL);
  const [choices, setChoices] = useState<Doc[]>([]);
  const [exporting, setExporting] = useState(false);

  const view = VIEWS[tab];
  const loadPage = useCallback(
    (page: number, size: number) => (orgId ? crm.getContactsPage(view, search, stage, page, size) : Promise.resolve({ success: false, error: '' })),
    [orgId, view, search, stage],
  );
  const paging = useServerPaging(loadPage, { resetKey: `${orgId}|${view}|${search}|${stage}`, testId: 'crm-pager' });
  const load = paging.reload;
  const data = paging.data;
  const figs = data?.figures ?? { contacts: 0, clients: 0, deals: 0, openPipeline: 0, wonValue: 0, winRate: 0 };
  // Right after a tab switch the rows on hand are still the other tab's.
  const switching = data !== null && data.view !== view;
  const rows = (data && !switching ? data.rows : []) as Doc[];
  const loadError = orgId && paging.error ? paging.error : null;

  const exportCsv = async () => {
    setExporting(true);
    try {
      downloadCsv(contactsCsv(await everyContact()), `crm-contacts-${todayUtc()}.csv`);
    } catch (err) {
      setNotice({ severity: 'error', text: thrownText(err, 'Failed to load CRM data') });
    } finally {
      setExporting(false);
    }
  };

  const afterSave = (reply: Reply, done: string, close: () => void) => {
    if (reply.success) {
      setNotice({ severity: 'success', text: done });
      close();
      void load();
    } else {
      setNotice({ severity: 'error', text: reply.error || 'Save failed' });
    }
  };

  const saveContact = async () => {
    if (!orgId || !cForm.name.trim()) {
      setNotice({ severity: 'error', text: 'Contact name is required' });
      return;
    }
    const data = contactPayload(cForm);
    const reply = editingContact
      ? await crm.updateContact(contactIdText(editingContact), data)
      : await crm.createContact({ orgId, ...data });
    afterSave(reply, editingContact ? 'Contact updated' : 'Contact created', () => {
      setContactOpen(false);
      setEditingContact(null);
      setCForm(EMPTY_CONTACT);
    });
  };

  const saveDeal = async () => {
    if (!dForm.contactId || !dForm.name.trim()) {
      setNotice({ severity: 'error', text: 'Contact and deal name are required' });
      return;
    }
    const data = dealPayload(dForm);
    const editing = editingDeal && editingDeal.dealId !== '';
    const reply = editing
      ? await crm.updateDealOnContact(dForm.contactId, editingDeal.dealId, data)
      : await crm.addDealToContact(dForm.contactId, data);
    afterSave(reply, editingDeal ? 'Deal updated' : 'Deal added', () => {
      setDealOpen(false);
      setEditingDeal(null);
      setDForm(INITIAL_DEAL);
    });
  };

  const removeContact = async (c: Doc) => {
    const reply = await crm.crmCommands.deleteContact({ contactId: contactIdText(c) });
    if (reply.success && reply.data === true) {
      setNotice({ severity: 'success', text: 'Contact deleted' });
      void load();
    } else setNotice({ severity: 'error', text: 'Delete failed' });
  };

  const removeDeal = async (r: DealRow) => {
    if (!r.contactId || !r.dealId) return;
    const reply = await crm.deleteDealFromContact(r.contactId, r.dealId);
    if (reply.success) {
      setNotice({ severity: 'success', text: 'Deal removed' });
      void load();
    } else setNotice({ severity: 'error', text: 'Delete failed' });
  };

  const openNewContact = () => {
    setEditingContact(null);
    setCForm(EMPTY_CONTACT);
    setContactOpen(true);
  };
  /** The deal dialog's contacts: the newest 500, and the row's own contact when it is older. */
  const openDealDialog = (own?: Doc) => {
    setDealOpen(true);
    everyContact(500)
      .then((list) => setChoices(own && !list.some((c) => contactIdText(c) === contactIdText(own)) ? [own, ...list] : list))
      .catch(() => setChoices(own ? [own] : []));
  };
  const openNewDeal = (contact?: Doc) => {
    setEditingDeal(null);
    setDForm({ ...INITIAL_DEAL, contactId: contact ? contactIdText(contact) : '' });
    openDealDialog(contact);
  };

  if (orgId && paging.loading) return <Spinner />;

  return (
    <Stack spacing={2} sx={{ minWidth: 0 }}>
      <Card variant="outlined" sx={{ p: { xs: 2, md: 3 } }}>
        <Stack direction="row" flexWrap="wrap" useFlexGap spacing={2} justifyContent="space-between" alignItems="center">
          <Box sx={{ flex: '1 1 300px', minWidth: 0 }}>
            <Typography variant="overline" color="text.secondary">Customer relationships</Typography>
            <Typography variant="h5" component="h1" fontWeight={700}>CRM & Clients</Typography>
            <Typography color="text.secondary">Contacts, client accounts, and your sales pipeline in one place.</Typography>
          </Box>
          <Stack direction="row" spacing={1} flexWrap="wrap" useFlexGap sx={{ flex: '0 1 auto' }}>
            <Button variant="outlined" startIcon={<DownloadIcon />} disabled={exporting} onClick={() => void exportCsv()}>{exporting ? 'Exporting…' : 'Export CSV'}</Button>
            <Button variant="outlined" startIcon={<RefreshIcon />} onClick={() => void load()}>Refresh</Button>
            <Button variant="outlined" startIcon={<PeopleIcon />} onClick={openNewContact}>New contact</Button>
            <Button variant="contained" startIcon={<AddIcon />} onClick={() => openNewDeal()}>New deal</Button>
          </Stack>
        </Stack>
      </Card>

      <LoadError error={loadError} onRetry={() => void load()} context="Failed to load CRM data." />
      {(loadError === null || data !== null) && (<>
      <Grid container spacing={2}>
        {[
          { label: 'Contacts', value: figs.contacts, color: '#0AA775', icon: <GroupIcon /> },
          { label: 'Clients', value: figs.clients, sub: 'Unique companies', color: '#2196f3', icon: <BusinessIcon /> },
          { label: 'Open pipeline', value: formatWholeMoney(figs.openPipeline), sub: `${figs.deals} deals`, color: '#ff9800', icon: <TrendingUpIcon /> },
          { label: 'Won revenue', value: formatWholeMoney(figs.wonValue), color: '#0AA775', icon: <EmojiEventsIcon /> },
          { label: 'Win rate', value: `${figs.winRate}%`, color: '#9c27b0', icon: <PercentIcon /> },
        ].map((f) => (
          <Grid key={f.label} size={{ xs: 6, sm: 4, lg: 2.4 }}>
            <FigureCard {...f} />
          </Grid>
        ))}
      </Grid>

      <Card variant="outlined" sx={{ p: { xs: 1.5, md: 2 } }}>
        <TabStrip value={tab} onChange={(v) => setTab(v)} sx={{ mb: 2 }}>
          <Tab label="Overview" />
          <Tab label={`Contacts (${figs.contacts})`} />
          <Tab label={`Clients (${figs.clients})`} />
          <Tab label={`Pipeline (${figs.deals})`} />
        </TabStrip>
        {tab === 0 && <CrmOverview byStage={data?.byStage ?? {}} top={data?.topClients ?? []} />}
        {tab !== 0 && switching && <Spinner testId="tab-loading" text="Loading…" />}
        {tab === 1 && !switching && (
          <ContactsTable contacts={rows} pager={paging.pager} search={search} onSearch={setSearch}
            onAddDeal={(c) => openNewDeal(c)}
            onEdit={(c) => { setEditingContact(c); setCForm(contactForm(c)); setContactOpen(true); }}
            onDelete={(c) => removeContact(c).catch(() => undefined)} />
        )}
        {tab === 2 && !switching && <ClientsTable groups={rows as unknown as ClientGroup[]} pager={paging.pager} />}
        {tab === 3 && !switching && (
          <PipelineTable rows={rows as DealRow[]} pager={paging.pager} search={search} onSearch={setSearch} stage={stage} onStage={setStage}
            onEdit={(r) => { setEditingDeal(r); setDForm(dealForm(r)); openDealDialog({ _id: r.contactId, name: r.contactName, company: r.company }); }}
            onDelete={(r) => removeDeal(r).catch(() => undefined)} />
        )}
      </Card>
      </>)}

      <ContactDialog open={contactOpen} editing={editingContact !== null} form={cForm} onChange={setCForm}
        onClose={() => setContactOpen(false)} onSave={() => saveContact().catch(() => undefined)} />
      <DealDialog open={dealOpen} editing={editingDeal !== null} form={dForm} contacts={choices} onChange={setDForm}
        onClose={() => setDealOpen(false)} onSave={() => saveDeal().catch(() => undefined)} />
      <NoticeSnackbar message={notice} onClose={() => setNotice(null)} />
    </Stack>
  );
}
