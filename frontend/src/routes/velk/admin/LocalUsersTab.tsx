import { useCallback, useEffect, useState } from 'react';
import Alert from '@mui/material/Alert';
import Avatar from '@mui/material/Avatar';
import Box from '@mui/material/Box';
import Button from '@mui/material/Button';
import Card from '@mui/material/Card';
import Chip from '@mui/material/Chip';
import Dialog from '@mui/material/Dialog';
import DialogActions from '@mui/material/DialogActions';
import DialogContent from '@mui/material/DialogContent';
import DialogTitle from '@mui/material/DialogTitle';
import IconButton from '@mui/material/IconButton';
import Stack from '@mui/material/Stack';
import Tab from '@mui/material/Tab';
import Typography from '@mui/material/Typography';
import DeleteOutlineRounded from '@mui/icons-material/DeleteOutlineRounded';
import { deleteLocalCompany, deleteLocalUser, listLocalCompanies, listLocalUsers } from '@/platform/services/admin';
import { deleteOfflineUser, listOfflineUsers } from '@/platform/services/auth';
import { errorText } from '@/platform/formats/messages';
import { ProfileForm } from '@/components/profile-form/ProfileForm';
import { buildCompanyRows, buildUserRows, rowInitial, rowsOfCompany, withMemberCounts, type CompanyRow, type UserRow } from './localRows';
import type { Doc, Notify } from './adminTypes';
import { TabStrip } from '@/kit';

/** The refusals of one deletion, each told once (both stores may refuse alike). */
export const onceEach = (failures: string[]) => [...new Set(failures)].join('. ');

type Pending = { kind: 'user'; row: UserRow } | { kind: 'company'; row: CompanyRow };

const dataList = (reply: { success?: boolean; data?: unknown } | null | undefined): Doc[] =>
  reply?.success && Array.isArray(reply.data) ? (reply.data as Doc[]) : [];

export function LocalUsersTab(props: { userId: string | undefined; companyId: string | undefined; notify: Notify }) {
  const { notify } = props;
  const [sub, setSub] = useState(0);
  const [users, setUsers] = useState<UserRow[]>([]);
  const [companies, setCompanies] = useState<CompanyRow[]>([]);
  const [loading, setLoading] = useState(false);
  const [pending, setPending] = useState<Pending | null>(null);
  const [removing, setRemoving] = useState(false);

  const load = useCallback(async () => {
    setLoading(true);
    try {
      const [profiles, signInCompanies, dbUsers, dbCompanies] = await Promise.all([
        listOfflineUsers(),
        listLocalCompanies(),
        listLocalUsers(),
        listLocalCompanies(),
      ]);
      const companyRows = buildCompanyRows(dataList(signInCompanies), dataList(dbCompanies));
      const userRows = buildUserRows(Array.isArray(profiles) ? profiles : [], dataList(dbUsers), companyRows);
      setUsers(rowsOfCompany(userRows, props.companyId));
      setCompanies(withMemberCounts(companyRows, userRows));
    } catch (err) {
      notify('error', errorText(err) || 'Failed to load local users');
    } finally {
      setLoading(false);
    }
  }, [notify, props.companyId]);

  useEffect(() => {
    void load();
  }, [load]);

  const remove = async () => {
    if (!pending) return;
    setRemoving(true);
    try {
      const failures: string[] = [];
      if (pending.kind === 'user') {
        const { row } = pending;
        if (row.signIn) {
          const reply = await deleteOfflineUser(row.id);
          if (!reply?.success) failures.push(reply?.error || 'Sign-in profile not removed');
        }
        if (row.database) {
          const reply = await deleteLocalUser(row.id);
          if (!reply?.success) failures.push(reply?.error || 'Database user not removed');
        }
        notify(failures.length ? 'error' : 'success', failures.length ? onceEach(failures) : `${row.displayName} removed from this device`);
      } else {
        const { row } = pending;
        if (row.database) {
          const reply = await deleteLocalCompany(row.id);
          if (!reply?.success) failures.push(reply?.error || 'Database company not removed');
        }
        notify(failures.length ? 'error' : 'success', failures.length ? failures.join('. ') : `${row.name} removed from this device`);
      }
    } catch (err) {
      notify('error', errorText(err) || 'Delete failed');
    } finally {
      setRemoving(false);
      setPending(null);
      void load();
    }
  };

  return (
    <Card sx={{ p: 3 }}>
      <Stack direction="row" spacing={2} alignItems="center" sx={{ mb: 1 }}>
        <Typography variant="h6" sx={{ flex: 1 }}>
          Local users & companies
        </Typography>
        <Button variant="outlined" disabled={loading} onClick={() => void load()}>
          Refresh
        </Button>
      </Stack>
      <Typography variant="body2" color="text.secondary">
        Manage sign-in profiles and companies stored on this device (browser storage and local JSON database).
      </Typography>
      <Alert severity="warning" sx={{ my: 2 }}>
        Only the organisation owner can see this tab. Deletions are permanent on this device and cannot be undone without a backup.
      </Alert>
      <TabStrip value={sub} onChange={(v: number) => setSub(v)} sx={{ mb: 2 }}>
        <Tab label="My profile" />
        <Tab label={`Users (${users.length})`} />
        <Tab label={`Companies (${companies.length})`} />
      </TabStrip>
      {sub === 0 && (
        <ProfileForm
          compact
          title="Your profile"
          description="Update your own account details. Saved to browser sign-in storage and the local database."
          onMessage={({ type, text }) => notify(type, text)}
        />
      )}
      {sub === 1 &&
        (users.length === 0 ? (
          <Typography color="text.secondary">No local users on this device</Typography>
        ) : (
          <Stack spacing={1}>
            {users.map((u) => (
              <Stack key={u.id} direction="row" spacing={2} alignItems="center" sx={{ p: 1.5, border: 1, borderColor: 'divider', borderRadius: 2 }} data-testid="local-user-row">
                <Avatar>{rowInitial(u)}</Avatar>
                <Box sx={{ flex: 1, minWidth: 0 }}>
                  <Typography fontWeight={600}>
                    {u.displayName}
                    {u.id === props.userId ? ' (you)' : ''}
                  </Typography>
                  <Typography variant="body2" color="text.secondary">
                    {u.email}
                  </Typography>
                  <Stack direction="row" spacing={1} sx={{ mt: 0.5, flexWrap: 'wrap' }}>
                    {u.role && <Chip size="small" label={u.role} />}
                    {u.companyName && <Chip size="small" variant="outlined" label={u.companyName} />}
                    {u.signIn && <Chip size="small" color="primary" label="Sign-in" />}
                    {u.database && <Chip size="small" color="success" label="Database" />}
                  </Stack>
                </Box>
                <IconButton aria-label={`Delete ${u.displayName}`} disabled={u.id === props.userId} onClick={() => setPending({ kind: 'user', row: u })}>
                  <DeleteOutlineRounded />
                </IconButton>
              </Stack>
            ))}
          </Stack>
        ))}
      {sub === 2 &&
        (companies.length === 0 ? (
          <Typography color="text.secondary">No local companies on this device</Typography>
        ) : (
          <Stack spacing={1}>
            {companies.map((c) => (
              <Stack key={c.id} direction="row" spacing={2} alignItems="center" sx={{ p: 1.5, border: 1, borderColor: 'divider', borderRadius: 2 }}>
                <Box sx={{ flex: 1 }}>
                  <Typography fontWeight={600}>
                    {c.name}
                    {c.id === props.companyId ? ' (active)' : ''}
                  </Typography>
                  <Typography variant="body2" color="text.secondary">
                    {c.memberCount} {c.memberCount === 1 ? 'member' : 'members'}
                  </Typography>
                  <Stack direction="row" spacing={1} sx={{ mt: 0.5 }}>
                    {c.signIn && <Chip size="small" color="primary" label="Sign-in" />}
                    {c.database && <Chip size="small" color="success" label="Database" />}
                  </Stack>
                </Box>
                <IconButton aria-label={`Delete ${c.name}`} disabled={c.id === props.companyId} onClick={() => setPending({ kind: 'company', row: c })}>
                  <DeleteOutlineRounded />
                </IconButton>
              </Stack>
            ))}
          </Stack>
        ))}
      <Dialog open={pending !== null} onClose={() => !removing && setPending(null)}>
        <DialogTitle>{pending?.kind === 'company' ? 'Remove local company?' : 'Remove local user?'}</DialogTitle>
        <DialogContent>
          <Typography>
            {pending?.kind === 'user' &&
              `Remove ${pending.row.displayName} (${pending.row.email}) from this app? This deletes their sign-in profile and local database record on this device.`}
            {pending?.kind === 'company' && `Remove ${pending.row.name}? This deletes the company, its members, and join requests from this device.`}
          </Typography>
        </DialogContent>
        <DialogActions>
          <Button disabled={removing} onClick={() => setPending(null)}>
            Cancel
          </Button>
          <Button color="error" variant="contained" disabled={removing} onClick={() => void remove()}>
            {removing ? 'Removing…' : 'Remove'}
          </Button>
        </DialogActions>
      </Dialog>
    </Card>
  );
}
