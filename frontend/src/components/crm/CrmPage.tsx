// The CRM page: contacts, client companies and the deal pipeline, all drawn
// from the organisation's contacts with their embedded deals.

import { useCallback, useEffect, useMemo, useState } from 'react';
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
import { Spinner, FigureCard, LoadError, NoticeSnackbar, thrownText, type PageMessage as Notice, TabStrip } from '@/kit';
import {
  EMPTY_CONTACT, INITIAL_DEAL, clientGroups, contactForm, contactIdText, contactPayload, contactsCsv, dealForm,
  dealPayload, dealRows, figures, filterContacts, filterDeals, type ContactForm, type DealForm, type DealRow,
} from './crmModel';
import { docsOf, type Rec as Doc } from '@/platform/bridge/replies';

type Reply = { success?: boolean; data?: unknown; error?: string };

export function CrmPage() {
  const { orgId = '' } = useOrg();
  const [contacts, setContacts] = useState<Doc[]>([]);
  const [loading, setLoading] = useState(true);
  const [loadError, setLoadError] = useState<string | null>(null);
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

  const load = useCallback(async () => {
    if (!orgId) {
      setLoading(false);
      return;
    }
    setLoading(true);
    try {
      const reply = await crm.getContactsForCurrentOrg(500);
      if (reply.success) setContacts(docsOf(reply.data ?? []));
      setLoadError(reply.success ? null : (reply.error ?? 'Failed to load CRM data'));
    } catch (err) {
      setLoadError(thrownText(err, 'Failed to load CRM data'));
      setNotice({ severity: 'error', text: 'Failed to load CRM data' });
    } finally {
      setLoading(false);
    }
  }, [orgId]);

  useEffect(() => {
    void load();
  }, [load]);

  const rows = useMemo(() => dealRows(contacts), [contacts]);
  const groups = useMemo(() => clientGroups(contacts), [contacts]);
  const figs = useMemo(() => figures(contacts), [contacts]);
  const shownContacts = useMemo(() => filterContacts(contacts, search), [contacts, search]);
  const shownDeals = useMemo(() => filterDeals(rows, stage, search), [rows, stage, search]);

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
  const openNewDeal = (contactId = '') => {
    setEditingDeal(null);
    setDForm({ ...INITIAL_DEAL, contactId });
    setDealOpen(true);
  };

  if (loading) return <Spinner />;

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
            <Button variant="outlined" startIcon={<DownloadIcon />} onClick={() => downloadCsv(contactsCsv(contacts), `crm-contacts-${todayUtc()}.csv`)}>Export CSV</Button>
            <Button variant="outlined" startIcon={<RefreshIcon />} onClick={() => void load()}>Refresh</Button>
            <Button variant="outlined" startIcon={<PeopleIcon />} onClick={openNewContact}>New contact</Button>
            <Button variant="contained" startIcon={<AddIcon />} onClick={() => openNewDeal()}>New deal</Button>
          </Stack>
        </Stack>
      </Card>

      <LoadError error={loadError} onRetry={() => void load()} context="Failed to load CRM data." />
      {(loadError === null || contacts.length > 0) && (<>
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
          <Tab label={`Contacts (${contacts.length})`} />
          <Tab label={`Clients (${groups.length})`} />
          <Tab label={`Pipeline (${rows.length})`} />
        </TabStrip>
        {tab === 0 && <CrmOverview rows={rows} groups={groups} />}
        {tab === 1 && (
          <ContactsTable contacts={shownContacts} search={search} onSearch={setSearch}
            onAddDeal={(c) => openNewDeal(contactIdText(c))}
            onEdit={(c) => { setEditingContact(c); setCForm(contactForm(c)); setContactOpen(true); }}
            onDelete={(c) => removeContact(c).catch(() => undefined)} />
        )}
        {tab === 2 && <ClientsTable groups={groups} />}
        {tab === 3 && (
          <PipelineTable rows={shownDeals} search={search} onSearch={setSearch} stage={stage} onStage={setStage}
            onEdit={(r) => { setEditingDeal(r); setDForm(dealForm(r)); setDealOpen(true); }}
            onDelete={(r) => removeDeal(r).catch(() => undefined)} />
        )}
      </Card>
      </>)}

      <ContactDialog open={contactOpen} editing={editingContact !== null} form={cForm} onChange={setCForm}
        onClose={() => setContactOpen(false)} onSave={() => saveContact().catch(() => undefined)} />
      <DealDialog open={dealOpen} editing={editingDeal !== null} form={dForm} contacts={contacts} onChange={setDForm}
        onClose={() => setDealOpen(false)} onSave={() => saveDeal().catch(() => undefined)} />
      <NoticeSnackbar message={notice} onClose={() => setNotice(null)} />
    </Stack>
  );
}
