// The three sections of the helpdesk page. Each is built anew when chosen
// or refreshed, and loads its own data.

import { useEffect, useState, type ReactNode } from 'react';
import Box from '@mui/material/Box';
import Card from '@mui/material/Card';
import Chip from '@mui/material/Chip';
import Grid from '@mui/material/Grid';
import IconButton from '@mui/material/IconButton';
import LinearProgress from '@mui/material/LinearProgress';
import Stack from '@mui/material/Stack';
import Tab from '@mui/material/Tab';
import TextField from '@mui/material/TextField';
import Typography from '@mui/material/Typography';
import AddIcon from '@mui/icons-material/Add';
import CloseIcon from '@mui/icons-material/Close';
import { knowledgeBase, userRequests, users } from '@/platform/services';
import { localDate } from '../desk/common';
import { ArticleDialog } from './HelpdeskDialogs';
import { articlePayload, EMPTY_ARTICLE, type ArticleForm } from './ticketActions';
import { REQUEST_TABS, categoryTabs, requestCounts, requestRow, requestTone, type RequestRow } from './requestModel';
import { priorityLabel, priorityTone } from './ticketModel';
import Button from '@mui/material/Button';
import { ToneChip, FigureCard, LoadError, SectionTitle, usePaging, TabStrip } from '@/kit';
import { asText, docsOf, numOf, textOf, type Rec as Doc } from '@/platform/bridge/replies';

type Reply = { success?: boolean; data?: unknown };
export const listFrom = (r: Reply): Doc[] | null => (r.success && r.data ? docsOf(r.data) : null);

export function Empty({ icon, text, sub }: { icon?: ReactNode; text: string; sub?: string }) {
  return (
    <Card variant="outlined" sx={{ p: 5, textAlign: 'center', color: 'text.secondary' }}>
      {icon}
      <Typography>{text}</Typography>
      {sub && <Typography variant="body2">{sub}</Typography>}
    </Card>
  );
}

export function CardGrid<T>({ items, render, keyOf }: { items: T[]; render: (t: T) => ReactNode; keyOf: (t: T, i: number) => string }) {
  const { shown, pager } = usePaging(items, { perPage: 20 });
  return (
    <>
      <Grid container spacing={2}>
        {shown.map((t, i) => (
          <Grid key={keyOf(t, i)} size={{ xs: 12, md: 6 }}>{render(t)}</Grid>
        ))}
      </Grid>
      {pager}
    </>
  );
}

function ArticleCard({ article }: { article: Doc }) {
  const updated = localDate(article.lastUpdated) || localDate(article.updatedAt) || 'N/A';
  return (
    <Card variant="outlined" sx={{ p: 2, height: '100%', display: 'flex', flexDirection: 'column', gap: 1 }}>
      <Stack direction="row" spacing={1} justifyContent="space-between" alignItems="flex-start">
        <Typography fontWeight={700} sx={{ wordBreak: 'break-word' }}>{textOf(article.title)}</Typography>
        {textOf(article.category) && <ToneChip label={textOf(article.category)} tone="primary" />}
      </Stack>
      <Typography variant="body2" color="text.secondary" sx={{ whiteSpace: 'pre-wrap', wordBreak: 'break-word', flexGrow: 1 }}>
        {textOf(article.content)}
      </Typography>
      <Typography variant="caption" color="text.secondary">
        {numOf(article.views)} views • Updated {updated}
      </Typography>
    </Card>
  );
}

export function KnowledgeSection({ orgId }: { orgId: string }) {
  const [loads, setLoads] = useState(0);
  const [dialog, setDialog] = useState<ArticleForm | null>(null);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState('');
  const [search, setSearch] = useState('');
  const [articles, setArticles] = useState<Doc[]>([]);
  const [failed, setFailed] = useState<string | null>(null);
  const [tabs, setTabs] = useState<string[]>(['All']);
  const [tab, setTab] = useState(0);
  const [loading, setLoading] = useState(true);
  useEffect(() => {
    if (!orgId) return;
    let live = true;
    setLoading(true);
    (search ? knowledgeBase.searchArticles(orgId, search) : knowledgeBase.getArticlesByOrg(orgId))
      .then((r) => {
        if (!live) return;
        const l = listFrom(r);
        setFailed(l ? null : (r as { error?: string }).error || 'The articles could not be read');
        if (l) { setArticles(l); setTabs(categoryTabs(l)); }
      })
      .catch((e) => live && setFailed(String(e)))
      .finally(() => live && setLoading(false));
    return () => { live = false; };
  }, [orgId, search, loads]);
  const createArticle = async () => {
    if (!dialog) return;
    if (!dialog.title.trim() || !dialog.content.trim()) return setError('Please fill in the title and the content');
    setBusy(true);
    try {
      const r = await knowledgeBase.createArticle(articlePayload(dialog));
      if (!r.success) return setError(r.error ?? 'Failed to create article');
      setDialog(null);
      setLoads((n) => n + 1);
    } catch (e) {
      setError(typeof e === 'string' ? e : 'Failed to create article');
    } finally {
      setBusy(false);
    }
  };
  const category = tabs[Math.min(tab, tabs.length - 1)] ?? 'All';
  const shown = category === 'All' ? articles : articles.filter((a) => a.category === category);
  return (
    <Box>
      <SectionTitle title="Knowledge Base" subtitle="Articles, FAQs, and documentation for quick issue resolution." actions={<Button variant="contained" startIcon={<AddIcon />} onClick={() => { setError(''); setDialog(EMPTY_ARTICLE); }}>New Article</Button>} />
      <ArticleDialog open={dialog !== null} busy={busy} error={error} form={dialog ?? EMPTY_ARTICLE} onChange={setDialog} onClose={() => setDialog(null)} onSubmit={() => void createArticle()} />
      <Card variant="outlined" sx={{ p: 2, mb: 2 }}>
        <TextField fullWidth size="small" placeholder="Search articles..." value={search} onChange={(e) => setSearch(e.target.value)} />
      </Card>
      <TabStrip value={Math.min(tab, tabs.length - 1)} onChange={(v) => setTab(v)} sx={{ mb: 2 }}>
        {tabs.map((t) => <Tab key={t} label={t} />)}
      </TabStrip>
      {loading ? <LinearProgress /> : failed ? (
        <LoadError error={failed} context="Could not load the articles." onRetry={() => setLoads((n) => n + 1)} testId="kb-error" />
      ) : shown.length === 0 ? (
        <Empty text="No articles found" sub={search ? 'Try a different search term' : 'No articles in this category'} />
      ) : (
        <CardGrid items={shown} keyOf={(a, i) => asText(a._id ?? a.id) || String(i)} render={(a) => <ArticleCard article={a} />} />
      )}
    </Box>
  );
}

function RequestCard({ row, onClick }: { row: RequestRow; onClick: () => void }) {
  return (
    <Card variant="outlined" sx={{ p: 2, height: '100%', cursor: 'pointer' }} onClick={onClick}>
      <Stack spacing={1}>
        <Typography fontWeight={700}>{row.issue}</Typography>
        <Typography variant="body2" color="text.secondary">{row.user} • {row.userEmail}</Typography>
        <Stack direction="row" spacing={0.5} flexWrap="wrap" useFlexGap>
          <ToneChip label={row.status} tone={requestTone(row.status)} />
          <ToneChip label={priorityLabel(row.priority)} tone={priorityTone(row.priority)} />
          <Chip size="small" variant="outlined" label={row.category} />
        </Stack>
        <Typography variant="body2" sx={{ display: '-webkit-box', WebkitLineClamp: 2, WebkitBoxOrient: 'vertical', overflow: 'hidden' }}>
          {row.description}
        </Typography>
        <Typography variant="caption" color="text.secondary">
          Created: {row.createdAt}{row.completedAt !== undefined ? ` • Completed: ${row.completedAt}` : ''}
        </Typography>
      </Stack>
    </Card>
  );
}

export function RequestsSection({ orgId }: { orgId: string }) {
  const [rows, setRows] = useState<RequestRow[]>([]);
  const [loading, setLoading] = useState(true);
  const [tab, setTab] = useState(0);
  const [selected, setSelected] = useState<RequestRow | null>(null);
  useEffect(() => {
    if (!orgId) return;
    let live = true;
    setLoading(true);
    Promise.all([userRequests.getUserRequestsByOrg(orgId), users.usersCommands.getMembers({})])
      .then(([req, mem]) => {
        const members = listFrom(mem as Reply) ?? [];
        const now = new Date();
        if (live) setRows((listFrom(req) ?? []).map((r) => requestRow(r, members, now)));
      })
      .catch((e) => console.error('Error fetching user requests:', e))
      .finally(() => live && setLoading(false));
    return () => { live = false; };
  }, [orgId]);
  const counts = requestCounts(rows);
  const shown = tab === 0 ? rows : rows.filter((r) => r.status === REQUEST_TABS[tab]);
  return (
    <Box>
      <SectionTitle title="User Requests" subtitle="View and manage user requests for support, resources, and access." />
      {loading ? <LinearProgress /> : (
        <Stack spacing={2}>
          <Grid container spacing={2}>
            {[['Total Requests', counts.total, 'text.primary'], ['Pending', counts.pending, 'warning.dark'],
              ['In Progress', counts.inProgress, 'text.primary'], ['Completed', counts.completed, 'success.dark']].map(([l, v, c]) => (
              <Grid key={String(l)} size={{ xs: 12, sm: 6, md: 3 }}>
                <Card variant="outlined" sx={{ p: 2 }}>
                  <Typography variant="caption" color="text.secondary">{l}</Typography>
                  <Typography variant="h5" fontWeight={700} color={String(c)}>{v}</Typography>
                </Card>
              </Grid>
            ))}
          </Grid>
          <TabStrip value={tab} onChange={(v) => setTab(v)}>
            {REQUEST_TABS.map((t) => <Tab key={t} label={t} />)}
          </TabStrip>
          {shown.length === 0 ? <Empty text="No requests found" /> : (
            <CardGrid items={shown} keyOf={(r, i) => `${r.requestId}-${i}`} render={(r) => <RequestCard row={r} onClick={() => setSelected(r)} />} />
          )}
          {selected && (
            <Card variant="outlined" sx={{ p: 2, borderColor: 'primary.main', bgcolor: 'rgba(10,167,117,0.05)' }}>
              <Stack direction="row" justifyContent="space-between" alignItems="center">
                <Typography variant="h6" fontWeight={700}>Request Details</Typography>
                <IconButton size="small" aria-label="Close details" onClick={() => setSelected(null)}><CloseIcon fontSize="small" /></IconButton>
              </Stack>
              <Stack spacing={1} sx={{ mt: 1 }}>
                <Typography variant="body2"><b>Request ID:</b> {selected.requestId}</Typography>
                <Box><Typography variant="body2" component="span"><b>Status:</b> </Typography><ToneChip label={selected.status} tone={requestTone(selected.status)} /></Box>
                <Box><Typography variant="body2"><b>User:</b> {selected.user}</Typography><Typography variant="caption" color="text.secondary">{selected.userEmail}</Typography></Box>
                <Box><Typography variant="body2" component="span"><b>Category:</b> </Typography><Chip size="small" variant="outlined" label={selected.category} /></Box>
                <Typography variant="body2" sx={{ whiteSpace: 'pre-wrap' }}><b>Description:</b> {selected.description}</Typography>
              </Stack>
            </Card>
          )}
        </Stack>
      )}
    </Box>
  );
}
