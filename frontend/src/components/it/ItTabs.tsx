// The three tabs of the IT page; each loads its own lists when shown.

import { useCallback, useEffect, useState, type ReactNode } from 'react';
import Box from '@mui/material/Box';
import Button from '@mui/material/Button';
import Card from '@mui/material/Card';
import Chip from '@mui/material/Chip';
import Grid from '@mui/material/Grid';
import LinearProgress from '@mui/material/LinearProgress';
import Stack from '@mui/material/Stack';
import Tab from '@mui/material/Tab';
import Typography from '@mui/material/Typography';
import CheckIcon from '@mui/icons-material/CheckCircleOutline';
import StorageIcon from '@mui/icons-material/Storage';
import SupportIcon from '@mui/icons-material/SupportAgent';
import WarningIcon from '@mui/icons-material/WarningAmber';
import { assets as assetsApi, helpdesk, users as usersApi } from '@/platform/services';
import { localDate, statusChipLabel } from '../desk/common';
import { TicketCard } from '../helpdesk/TicketCard';
import { EMPTY_TICKET, ticketKey, ticketPayload, ticketSubject, ticketDescription, type TicketForm } from '../helpdesk/ticketModel';
import { useTicketPages } from '../helpdesk/ticketPages';
import { TicketDialog } from '../helpdesk/TicketDialog';
import { AssetDialog, AssignDialog } from './ItDialogs';
import { holderChoices, holderName, idOf } from './assetHolder';
import { ToneChip, FigureCard, LoadError, NoticeSnackbar, SectionTitle, usePaging, useServerPaging, type PageMessage as Notice, TabStrip } from '@/kit';
import type { AssetsPage } from '@/platform/services/assets';
import type { TicketsPage } from '@/platform/services/helpdesk';
import {
  EMPTY_ASSET, assetName, assetPayload, assetStatusLabel, assetTitle, assetTone, itFiguresOf,
  type AssetForm,
} from './itModel';
import { asText, textOf, type Rec as Doc } from '@/platform/bridge/replies';

type Reply = { success?: boolean; data?: unknown; error?: string };
const dashboardTone = (s: unknown) => (textOf(s) === 'open' || !textOf(s) ? 'error' : s === 'in_progress' ? 'warning' : 'success');

function Panel({ title, children }: { title: string; children: ReactNode }) {
  return (
    <Card variant="outlined" sx={{ p: 2, height: '100%' }}>
      <Stack direction="row" justifyContent="space-between" alignItems="center" sx={{ mb: 1 }}>
        <Typography fontWeight={700}>{title}</Typography>
        <Button size="small">View All</Button>
      </Stack>
      <Stack spacing={1}>{children}</Stack>
    </Card>
  );
}

function Row({ title, sub, chip }: { title: string; sub: string; chip: ReactNode }) {
  return (
    <Stack direction="row" spacing={1} alignItems="center" justifyContent="space-between" sx={{ py: 0.5 }}>
      <Box sx={{ minWidth: 0 }}>
        <Typography variant="body2" fontWeight={600} noWrap>{title}</Typography>
        <Typography variant="caption" color="text.secondary">{sub}</Typography>
      </Box>
      {chip}
    </Stack>
  );
}

export function DashboardTab({ orgId }: { orgId: string }) {
  // The counts and the newest five of each, asked of the back end.
  const [pages, setPages] = useState<{ tickets: TicketsPage | null; assets: AssetsPage | null }>({ tickets: null, assets: null });
  const [loading, setLoading] = useState(true);
  // A list that cannot be read is told, never counted as none.
  const [failed, setFailed] = useState<string | null>(null);
  const [tries, setTries] = useState(0);
  useEffect(() => {
    let live = true;
    setLoading(true);
    Promise.all([helpdesk.getTicketsPage(orgId, 'all', 0, 5), assetsApi.getAssetsPage(orgId, 'all', 0, 5)])
      .then(([t, a]) => {
        if (!live) return;
        setPages({ tickets: t.success ? t.data ?? null : null, assets: a.success ? a.data ?? null : null });
        const bad = [t, a].find((r) => !r.success) as Reply | undefined;
        setFailed(bad ? bad.error || 'The IT records could not be read' : null);
      })
      .catch((e) => live && setFailed(String(e)))
      .finally(() => live && setLoading(false));
    return () => { live = false; };
  }, [orgId, tries]);
  const tickets = (pages.tickets?.rows ?? []) as Doc[];
  const assets = (pages.assets?.rows ?? []) as Doc[];
  if (loading) return <Box><LinearProgress /><Typography sx={{ mt: 2 }} color="text.secondary">Loading IT dashboard...</Typography></Box>;
  if (failed) return <LoadError error={failed} context="Could not load the IT dashboard." onRetry={() => setTries((n) => n + 1)} testId="it-dashboard-error" />;
  const f = itFiguresOf(pages.tickets?.counts, pages.assets?.counts);
  const cards = [
    { label: 'TOTAL TICKETS', value: f.totalTickets, sub: `${f.openTickets} open, ${f.resolvedTickets} resolved`, color: '#455a64', icon: <SupportIcon /> },
    { label: 'OPEN TICKETS', value: f.openTickets, sub: `${f.inProgressTickets} in progress`, color: f.openTickets > 0 ? '#d32f2f' : '#455a64', icon: <WarningIcon />,
      extra: f.openTickets > 0 ? <Chip size="small" color="error" label="Action Required" sx={{ mt: 0.5 }} /> : undefined },
    { label: 'RESOLVED', value: f.resolvedTickets, sub: `${f.resolutionRate}% resolution rate`, color: '#455a64', icon: <CheckIcon /> },
    { label: 'TOTAL ASSETS', value: f.totalAssets, sub: `${f.activeAssets} active, ${f.maintenanceAssets} in maintenance`, color: '#455a64', icon: <StorageIcon /> },
  ];
  return (
    <Stack spacing={2}>
      <Grid container spacing={2}>
        {cards.map((c) => <Grid key={c.label} size={{ xs: 12, sm: 6, md: 3 }}><FigureCard {...c} /></Grid>)}
      </Grid>
      <Grid container spacing={2}>
        <Grid size={{ xs: 12, md: 6 }}>
          <Panel title="Recent Tickets">
            {tickets.length === 0 && <Typography color="text.secondary">No recent tickets</Typography>}
            {tickets.slice(0, 5).map((t, i) => (
              <Row key={ticketKey(t, i)} title={ticketSubject(t)} sub={localDate(t.createdAt)}
                chip={<ToneChip label={statusChipLabel(t.status, 'OPEN')} tone={dashboardTone(t.status)} />} />
            ))}
          </Panel>
        </Grid>
        <Grid size={{ xs: 12, md: 6 }}>
          <Panel title="Recent Assets">
            {assets.length === 0 && <Typography color="text.secondary">No recent assets</Typography>}
            {assets.slice(0, 5).map((a, i) => (
              <Row key={asText(a._id) || i} title={assetTitle(a)} sub={textOf(a.type)}
                chip={<ToneChip label={assetStatusLabel(a)} tone={assetTone(a.status, true)} />} />
            ))}
          </Panel>
        </Grid>
      </Grid>
    </Stack>
  );
}

function Cards<T>({ items, keyOf, render, empty }: { items: T[]; keyOf: (t: T, i: number) => string; render: (t: T) => ReactNode; empty?: string }) {
  const { shown, pager } = usePaging(items, { perPage: 20 });
  if (items.length === 0) return empty ? <Typography color="text.secondary" sx={{ py: 3, textAlign: 'center' }}>{empty}</Typography> : null;
  return (
    <>
      <Grid container spacing={2}>
        {shown.map((t, i) => <Grid key={keyOf(t, i)} size={{ xs: 12, md: 6 }}>{render(t)}</Grid>)}
      </Grid>
      {pager}
    </>
  );
}

function ToneCard({ colour, title, chip, line }: { colour: string; title: string; chip: ReactNode; line: string }) {
  return (
    <Card variant="outlined" sx={{ p: 2, borderColor: colour, borderLeftWidth: 4 }}>
      <Stack direction="row" justifyContent="space-between" spacing={1} alignItems="center">
        <Typography fontWeight={700} sx={{ wordBreak: 'break-word' }}>{title}</Typography>{chip}
      </Stack>
      <Typography variant="body2" color="text.secondary" sx={{ mt: 1, whiteSpace: 'pre-wrap', wordBreak: 'break-word' }}>{line}</Typography>
    </Card>
  );
}

/** A tab's list, reloaded on demand; a failed reply leaves it was. */
export function TicketsTab({ orgId, userId }: { orgId: string; userId: string }) {
  const [tab, setTab] = useState(0);
  // One page of the tab's tickets, asked of the back end.
  const { rows: shown, loading, reload, pager } = useTicketPages(orgId, tab);
  const [open, setOpen] = useState(false);
  const [busy, setBusy] = useState(false);
  const [form, setForm] = useState<TicketForm>(EMPTY_TICKET);
  const [notice, setNotice] = useState<Notice | null>(null);
  const submit = async () => {
    if (!form.subject || !form.message) return setNotice({ severity: 'error', text: 'Please fill in all required fields' });
    setBusy(true);
    try {
      if (!userId) return setNotice({ severity: 'error', text: 'User not authenticated' });
      const r = (await helpdesk.createTicket(ticketPayload(form, orgId, userId))) as Reply;
      if (r.success) {
        setNotice({ severity: 'success', text: 'Ticket created successfully' });
        setOpen(false);
        setForm(EMPTY_TICKET);
        void reload();
      } else setNotice({ severity: 'error', text: r.error || 'Failed to create ticket' });
    } catch (e) {
      console.error('Error creating ticket:', e);
      setNotice({ severity: 'error', text: 'Failed to create ticket' });
    } finally {
      setBusy(false);
    }
  };
  const toneCard = (colour: string, chip: string, tone: string) => (t: Doc) => (
    <ToneCard colour={colour} title={ticketSubject(t)} chip={<ToneChip label={chip} tone={tone} />} line={ticketDescription(t)} />
  );
  return (
    <Box>
      <SectionTitle title="Support Ticket Management" subtitle="Track support tickets, issues, and escalation reports." actions={<Button variant="contained" onClick={() => setOpen(true)}>New Ticket</Button>} />
      {loading ? <LinearProgress /> : (
        <Stack spacing={2}>
          <TabStrip value={tab} onChange={(v) => setTab(v)}>
            {['All Tickets', 'Open', 'In Progress', 'Resolved'].map((t) => <Tab key={t} label={t} />)}
          </TabStrip>
          {tab === 0 && <Cards items={shown} keyOf={ticketKey} empty="No tickets found" render={(t) => <TicketCard ticket={t} />} />}
          {tab === 1 && <Cards items={shown} keyOf={ticketKey} empty="No open tickets" render={toneCard('#d32f2f', 'OPEN', 'error')} />}
          {tab === 2 && <Cards items={shown} keyOf={ticketKey} render={toneCard('#ed6c02', 'IN PROGRESS', 'warning')} />}
          {tab === 3 && <Cards items={shown} keyOf={ticketKey} render={toneCard('#2e7d32', 'RESOLVED', 'success')} />}
          {pager}
        </Stack>
      )}
      <TicketDialog open={open} busy={busy} form={form} onChange={setForm} onClose={() => setOpen(false)} onSubmit={() => void submit()} />
      <NoticeSnackbar message={notice} onClose={() => setNotice(null)} duration={6000} position="right" />
    </Box>
  );
}

function AssetCard({ asset, onClick, selected, holder, actions }: { asset: Doc; onClick: () => void; selected: boolean; holder: string | null; actions: ReactNode }) {
  return (
    <Card variant="outlined" onClick={onClick} sx={{ p: 2, cursor: 'pointer', borderColor: selected ? 'primary.main' : undefined }}>
      <Stack direction="row" justifyContent="space-between" spacing={1}>
        <Box sx={{ minWidth: 0 }}>
          <Typography fontWeight={700} noWrap>{assetTitle(asset)}</Typography>
          {textOf(asset.type) && <Typography variant="body2" color="text.secondary">{textOf(asset.type)}</Typography>}
        </Box>
        <ToneChip label={assetStatusLabel(asset)} tone={assetTone(asset.status)} />
      </Stack>
      <Stack direction="row" spacing={1} alignItems="center" flexWrap="wrap" useFlexGap sx={{ mt: 1 }}>
        <Chip size="small" variant="outlined" label={textOf(asset.type) || 'Unknown'} />
        {textOf(asset.serial) && <Typography variant="caption">S/N: {textOf(asset.serial)}</Typography>}
        {textOf(asset.purchaseDate) && <Typography variant="caption">Purchased: {localDate(asset.purchaseDate)}</Typography>}
      </Stack>
      <Stack direction="row" spacing={1} alignItems="center" flexWrap="wrap" useFlexGap sx={{ mt: 1 }}>
        <Typography variant="body2" color={holder ? 'text.primary' : 'text.secondary'} sx={{ flexGrow: 1, overflowWrap: 'anywhere' }} data-testid="asset-holder">
          {holder ? `Held by ${holder}` : 'Not assigned'}
        </Typography>
        {actions}
      </Stack>
    </Card>
  );
}

function Details({ asset, holder }: { asset: Doc | null; holder: string | null }) {
  if (!asset) return (
    <Box sx={{ py: 4, textAlign: 'center' }}>
      <Typography fontWeight={600}>No asset selected</Typography>
      <Typography color="text.secondary">Click on an asset from the list to view details</Typography>
    </Box>
  );
  const rows: Array<[string, ReactNode]> = [
    ['Asset Tag', textOf(asset.tag) || 'N/A'], ['Name', assetName(asset, 'N/A')], ['Type', textOf(asset.type) || 'N/A'],
    ['Status', <ToneChip key="s" label={assetStatusLabel(asset)} tone={assetTone(asset.status)} />],
  ];
  if (holder) rows.push(['Held by', holder]);
  if (textOf(asset.serial)) rows.push(['Serial Number', textOf(asset.serial)]);
  if (textOf(asset.purchaseDate)) rows.push(['Purchase Date', localDate(asset.purchaseDate)]);
  return (
    <Card variant="outlined" sx={{ p: 2 }}>
      <Typography variant="h6" fontWeight={700} gutterBottom>Asset Details</Typography>
      {rows.map(([k, v]) => (
        <Stack key={k} direction="row" spacing={2} sx={{ py: 0.75 }} alignItems="center">
          <Typography variant="body2" color="text.secondary" sx={{ width: 140 }}>{k}</Typography>
          <Box>{typeof v === 'string' ? <Typography variant="body2">{v}</Typography> : v}</Box>
        </Stack>
      ))}
    </Card>
  );
}

export function AssetsTab({ orgId }: { orgId: string }) {
  const [tab, setTab] = useState(0);
  // One page of the tab's assets, asked of the back end.
  const tabName = tab === 1 ? 'active' : tab === 2 ? 'maintenance' : 'all';
  const load = useCallback((page: number, size: number) => assetsApi.getAssetsPage(orgId, tabName, page, size), [orgId, tabName]);
  const paged = useServerPaging(load, { perPage: 20, sizes: [10, 20, 50], resetKey: `${orgId}|${tabName}`, testId: 'assets-pager' });
  const { loading, reload, pager } = paged;
  const list = (paged.data?.rows ?? []) as Doc[];
  const [selected, setSelected] = useState<Doc | null>(null);
  const [open, setOpen] = useState(false);
  const [busy, setBusy] = useState(false);
  const [form, setForm] = useState<AssetForm>(EMPTY_ASSET);
  const [notice, setNotice] = useState<Notice | null>(null);
  const submit = async () => {
    if (!form.tag) return setNotice({ severity: 'error', text: 'Please enter asset tag' });
    if (!form.type) return setNotice({ severity: 'error', text: 'Please enter asset type' });
    setBusy(true);
    try {
      const r = (await assetsApi.createAsset(assetPayload(form, orgId))) as Reply;
      if (r.success) {
        setNotice({ severity: 'success', text: 'Asset created successfully' });
        setOpen(false);
        setForm(EMPTY_ASSET);
        void reload();
      } else setNotice({ severity: 'error', text: r.error || 'Failed to create asset' });
    } catch (e) {
      console.error('Error creating asset:', e);
      setNotice({ severity: 'error', text: 'Failed to create asset' });
    } finally {
      setBusy(false);
    }
  };
  const [members, setMembers] = useState<Doc[]>([]);
  const [assigning, setAssigning] = useState<{ asset: Doc; userId: string } | null>(null);
  useEffect(() => {
    let live = true;
    usersApi.getMembers().then((r) => live && setMembers(r.aye)).catch(() => {});
    return () => { live = false; };
  }, []);
  /** Assigns the asset to a member, or returns it (no holder); the list is read again after. */
  const setHolder = async (asset: Doc, userId: string | null) => {
    setBusy(true);
    try {
      const id = asText(asset._id);
      const r = (userId ? await assetsApi.assignAssetToUser(id, userId) : await assetsApi.updateAsset(id, { assignedToUserId: null })) as Reply;
      if (!r.success) return setNotice({ severity: 'error', text: r.error || 'Failed to update asset' });
      setNotice({ severity: 'success', text: userId ? 'Asset assigned' : 'Asset returned' });
      setAssigning(null);
      setSelected(null);
      void reload();
    } catch (e) {
      setNotice({ severity: 'error', text: typeof e === 'string' ? e : 'Failed to update asset' });
    } finally {
      setBusy(false);
    }
  };
  const holderActions = (a: Doc) => (
    <Stack direction="row" spacing={1} onClick={(e) => e.stopPropagation()}>
      <Button size="small" variant="outlined" disabled={busy} onClick={() => setAssigning({ asset: a, userId: idOf(a.assignedToUserId) })}>
        {holderName(a, members) ? 'Reassign' : 'Assign'}
      </Button>
      {holderName(a, members) && <Button size="small" disabled={busy} onClick={() => void setHolder(a, null)}>Return</Button>}
    </Stack>
  );
  const keyOf = (a: Doc, i: number) => asText(a._id) || String(i);
  const simple = (colour: string, chip: string, tone: string, title: (a: Doc) => string) => (a: Doc) => (
    <ToneCard colour={colour} title={title(a)} chip={<ToneChip label={chip} tone={tone} />} line={`Type: ${textOf(a.type) || 'Unknown'}`} />
  );
  return (
    <Box>
      <SectionTitle title="Asset Management" subtitle="Track hardware assets, maintenance, and inventory." actions={<Button variant="contained" onClick={() => setOpen(true)}>Add Asset</Button>} />
      {loading ? <LinearProgress /> : (
        <Stack spacing={2}>
          <TabStrip value={tab} onChange={(v) => setTab(v)}>
            {['All Assets', 'Active', 'Maintenance', 'Details'].map((t) => <Tab key={t} label={t} />)}
          </TabStrip>
          {tab === 0 && <Cards items={list} keyOf={keyOf} empty="No assets found"
            render={(a) => <AssetCard asset={a} selected={selected === a} onClick={() => setSelected(a)} holder={holderName(a, members)} actions={holderActions(a)} />} />}
          {tab === 1 && <Cards items={list} keyOf={keyOf} empty="No active assets"
            render={simple('#2e7d32', 'ACTIVE', 'success', assetTitle)} />}
          {tab === 2 && <Cards items={list} keyOf={keyOf}
            render={simple('#ed6c02', 'MAINTENANCE', 'warning', (a) => assetName(a, 'Unnamed Asset'))} />}
          {tab === 3 && <Details asset={selected} holder={selected ? holderName(selected, members) : null} />}
          {tab !== 3 && pager}
        </Stack>
      )}
      <AssetDialog open={open} busy={busy} form={form} onChange={setForm} onClose={() => setOpen(false)} onSubmit={() => void submit()} />
      <AssignDialog asset={assigning ? assetTitle(assigning.asset) : null} busy={busy} holders={holderChoices(members)} value={assigning?.userId ?? ''}
        onChange={(userId) => assigning && setAssigning({ ...assigning, userId })} onClose={() => setAssigning(null)}
        onSubmit={() => {
          if (!assigning?.userId) return setNotice({ severity: 'error', text: 'Please choose a member' });
          void setHolder(assigning.asset, assigning.userId);
        }} />
      <NoticeSnackbar message={notice} onClose={() => setNotice(null)} duration={6000} position="right" />
    </Box>
  );
}
