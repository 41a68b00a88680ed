// The organisation owner's administration page.

import { useCallback, useEffect, useRef, useState } from 'react';
import Alert from '@mui/material/Alert';
import Badge from '@mui/material/Badge';
import Box from '@mui/material/Box';
import Card from '@mui/material/Card';
import CircularProgress from '@mui/material/CircularProgress';
import Snackbar from '@mui/material/Snackbar';
import Stack from '@mui/material/Stack';
import Tab from '@mui/material/Tab';
import Typography from '@mui/material/Typography';
import { useSearchParams } from 'react-router';
import { loadAdminPanel } from '@/platform/services/admin';
import { useAuth } from '@/platform/session';
import { isOrgOwner } from '@/platform/session/access';
import { BackupTab } from './BackupTab';
import { CompanyTab, type CompanyForm } from './CompanyTab';
import { JoinRequestsTab } from './JoinRequestsTab';
import { LocalUsersTab } from './LocalUsersTab';
import { MembersTab } from './MembersTab';
import { ReceiptDesignTab } from './ReceiptDesignTab';
import { SettingsTab } from './SettingsTab';
import { str, type AdminPanel, type Doc, type Notify } from './adminTypes';
import { TabStrip } from '@/kit';

type TabId = 'company' | 'join' | 'members' | 'settings' | 'backup' | 'receipt' | 'local-users';

const TABS: Array<{ id: TabId; label: string; caption: string; query?: string }> = [
  { id: 'company', label: 'Company', caption: 'Profile & branding' },
  { id: 'join', label: 'Join requests', caption: 'Approve new users' },
  { id: 'members', label: 'Members', caption: 'Team & module access' },
  { id: 'settings', label: 'Settings', caption: 'Notifications & theme', query: 'settings' },
  { id: 'backup', label: 'Backup', caption: 'Export & restore data', query: 'backup' },
  { id: 'receipt', label: 'Receipt design', caption: 'Layout & features', query: 'receipt' },
  { id: 'local-users', label: 'Local users', caption: 'Device sign-in & companies', query: 'local-users' },
];

const EMPTY_FORM: CompanyForm = { name: '', email: '', address: '', taxId: '', logoUrl: '' };

const formOf = (org: Doc | undefined): CompanyForm => ({
  name: str(org?.name),
  email: str(org?.email),
  address: str(org?.address),
  taxId: str(org?.taxId),
  logoUrl: str(org?.logoUrl),
});

function TabLabel({ label, caption, count }: { label: string; caption: string; count?: number }) {
  return (
    <Box sx={{ textAlign: 'left' }}>
      <Badge color="primary" badgeContent={count && count > 0 ? count : undefined} sx={{ pr: count ? 1.5 : 0 }}>
        <Typography fontWeight={600} fontSize="0.875rem">
          {label}
        </Typography>
      </Badge>
      <Typography variant="caption" color="text.secondary" component="div">
        {caption}
      </Typography>
    </Box>
  );
}

export default function AdminPage() {
  const { isLoaded, user } = useAuth();
  const meta = user?.publicMetadata ?? {};
  const owner = isOrgOwner(meta.role, user?.id, meta.companyOwnerId);
  const companyId = typeof meta.companyId === 'string' ? meta.companyId : undefined;
  const [params] = useSearchParams();
  const [tab, setTab] = useState<TabId>('company');
  const [panel, setPanel] = useState<AdminPanel>({});
  const [form, setForm] = useState<CompanyForm>(EMPTY_FORM);
  const [loading, setLoading] = useState(true);
  const [message, setMessage] = useState<{ severity: 'success' | 'error' | 'info'; text: string } | null>(null);
  const loadingRef = useRef(false);

  const notify: Notify = useCallback((severity, text) => setMessage({ severity, text }), []);

  const load = useCallback(async () => {
    if (loadingRef.current) return;
    loadingRef.current = true;
    setLoading(true);
    try {
      const reply = (await loadAdminPanel()) as AdminPanel;
      setPanel({ ...reply, joinRequests: owner ? (reply.joinRequests ?? []) : [], members: reply.members ?? [] });
      setForm(formOf(reply.org));
    } catch (err) {
      setMessage({ severity: 'error', text: `Failed to load admin: ${err instanceof Error ? err.message : 'unknown error'}` });
    } finally {
      loadingRef.current = false;
      setLoading(false);
    }
  }, [owner]);

  useEffect(() => {
    if (!isLoaded) return;
    if (user) void load();
    else setLoading(false);
  }, [isLoaded, user, load]);

  useEffect(() => {
    const wanted = TABS.find((t) => t.query !== undefined && t.query === params.get('tab'));
    if (wanted) setTab(wanted.id);
  }, [params]);

  const requests = panel.joinRequests ?? [];
  const members = panel.members ?? [];
  const pendingCount = requests.filter((r) => r.status === 'pending').length;
  const reload = () => void load();

  let body: React.ReactNode;
  if (loading) {
    body = (
      <Stack alignItems="center" spacing={2} sx={{ py: 8 }}>
        <CircularProgress />
        <Typography color="text.secondary">Loading administration panel…</Typography>
      </Stack>
    );
  } else if (!owner) {
    body = (
      <Card sx={{ p: 4, maxWidth: 520, mx: 'auto', textAlign: 'center' }} data-testid="access-restricted">
        <Typography variant="h5" component="h1">
          Access restricted
        </Typography>
        <Typography color="text.secondary">Only the organisation owner can open the Administration panel.</Typography>
      </Card>
    );
  } else {
    body = (
      <Stack spacing={3}>
        <Stack direction={{ xs: 'column', md: 'row' }} spacing={2} alignItems={{ md: 'flex-end' }}>
          <Box sx={{ flex: 1 }}>
            <Typography variant="overline" color="primary">
              Organisation control
            </Typography>
            <Typography variant="h4" component="h1" data-testid="admin-title">
              {form.name || str(panel.org?.name) || 'Administration'}
            </Typography>
          </Box>
          <Stack direction="row" spacing={2}>
            <Card sx={{ px: 2, py: 1 }}>
              <Typography variant="caption" color="text.secondary">
                Team
              </Typography>
              <Typography variant="h6">{members.length}</Typography>
            </Card>
            <Card sx={{ px: 2, py: 1 }}>
              <Typography variant="caption" color="text.secondary">
                Pending
              </Typography>
              <Typography variant="h6">{pendingCount}</Typography>
            </Card>
          </Stack>
        </Stack>
        <TabStrip value={tab} onChange={(v: TabId) => setTab(v)}>
          {TABS.map((t) => (
            <Tab
              key={t.id}
              value={t.id}
              data-testid={`admin-tab-${t.id}`}
              label={<TabLabel label={t.label} caption={t.caption} count={t.id === 'join' ? pendingCount : t.id === 'members' ? members.length : undefined} />}
            />
          ))}
        </TabStrip>
        <Box data-testid={`admin-panel-${tab}`}>
          {tab === 'company' && <CompanyTab form={form} setForm={setForm} companyId={companyId} notify={notify} reload={reload} />}
          {tab === 'join' && <JoinRequestsTab requests={requests} notify={notify} reload={reload} />}
          {tab === 'members' && <MembersTab members={members} notify={notify} reload={reload} />}
          {tab === 'settings' && <SettingsTab companyId={companyId} notify={notify} />}
          {tab === 'backup' && <BackupTab notify={notify} />}
          {tab === 'receipt' && <ReceiptDesignTab notify={notify} />}
          {tab === 'local-users' && <LocalUsersTab userId={user?.id} companyId={companyId} notify={notify} />}
        </Box>
      </Stack>
    );
  }

  return (
    <Box>
      {body}
      <Snackbar
        open={message !== null}
        autoHideDuration={6000}
        onClose={() => setMessage(null)}
        anchorOrigin={{ vertical: 'bottom', horizontal: 'right' }}
      >
        <Alert severity={message?.severity ?? 'info'} onClose={() => setMessage(null)} data-testid="admin-message" variant="filled">
          {message?.text}
        </Alert>
      </Snackbar>
    </Box>
  );
}
