import { useState } from 'react';
import Avatar from '@mui/material/Avatar';
import Box from '@mui/material/Box';
import Button from '@mui/material/Button';
import Card from '@mui/material/Card';
import Checkbox from '@mui/material/Checkbox';
import Chip from '@mui/material/Chip';
import Dialog from '@mui/material/Dialog';
import DialogActions from '@mui/material/DialogActions';
import DialogContent from '@mui/material/DialogContent';
import DialogTitle from '@mui/material/DialogTitle';
import FormControlLabel from '@mui/material/FormControlLabel';
import Stack from '@mui/material/Stack';
import Typography from '@mui/material/Typography';
import { updateUserModules } from '@/platform/services/admin';
import { getUserDisplayName, getUserInitial } from '@/components/people/displayName';
import { MODULE_DISPLAY_NAMES } from '@/platform/session/access';
import { usePaging } from '@/kit';
import { str, type Doc, type Notify } from './adminTypes';

const ROLE_COLOURS: Record<string, 'error' | 'warning' | 'info'> = { owner: 'error', admin: 'warning', manager: 'info' };

const metaOf = (member: Doc, key: string) => (member[key] && typeof member[key] === 'object' ? (member[key] as Doc) : {});

function memberEmail(member: Doc): string {
  const list = member.emailAddresses;
  const first = Array.isArray(list) && list[0] && typeof list[0] === 'object' ? str((list[0] as Doc).emailAddress) : '';
  return first || str(member.email) || 'No email';
}

function storedModules(member: Doc): string[] {
  const fromPublic = metaOf(member, 'public_metadata').allowedModules ?? metaOf(member, 'publicMetadata').allowedModules;
  return Array.isArray(fromPublic) ? fromPublic.filter((m): m is string => typeof m === 'string') : [];
}

/** Dashboard is every member's anyway and Administration is the owner's alone. */
export const ASSIGNABLE_MODULES = MODULE_DISPLAY_NAMES.filter(([key]) => key !== 'dashboard' && key !== 'admin');

function ModuleAccessDialog({ member, onClose, notify, reload }: { member: Doc; onClose: () => void; notify: Notify; reload: () => void }) {
  const [selected, setSelected] = useState<string[]>(() => storedModules(member));
  const [saving, setSaving] = useState(false);
  const toggle = (key: string, on: boolean) => setSelected((s) => (on ? [...s, key] : s.filter((k) => k !== key)));
  const save = async () => {
    setSaving(true);
    try {
      const userId = str(member.id) || str(member.clerkId);
      const reply = await updateUserModules(userId, selected);
      if (reply?.success) {
        notify('success', 'Access updated');
        onClose();
        reload();
      } else {
        notify('error', reply?.error || 'Failed to update access');
      }
    } catch {
      notify('error', 'Failed to update access');
    } finally {
      setSaving(false);
    }
  };
  return (
    <Dialog open onClose={onClose} fullWidth maxWidth="sm">
      <DialogTitle>Module access — {getUserDisplayName(member)}</DialogTitle>
      <DialogContent>
        <Typography variant="body2" color="text.secondary" sx={{ mb: 2 }}>
          Choose which modules this user can see and open. Dashboard is always included. Users without assignments can only access the
          dashboard until modules are selected here.
        </Typography>
        <Box sx={{ display: 'grid', gridTemplateColumns: { xs: '1fr', sm: 'repeat(2, 1fr)' } }}>
          {ASSIGNABLE_MODULES.map(([key, label]) => (
            <FormControlLabel
              key={key}
              label={label}
              data-testid={`module-${key}`}
              control={<Checkbox checked={selected.includes(key)} onChange={(e) => toggle(key, e.target.checked)} />}
            />
          ))}
        </Box>
      </DialogContent>
      <DialogActions>
        <Button onClick={onClose}>Cancel</Button>
        <Button variant="contained" disabled={saving} onClick={() => void save()} data-testid="modules-save">
          {saving ? 'Saving...' : 'Save'}
        </Button>
      </DialogActions>
    </Dialog>
  );
}

export function MembersTab({ members, notify, reload }: { members: Doc[]; notify: Notify; reload: () => void }) {
  const [editing, setEditing] = useState<Doc | null>(null);
  // A team of a thousand is drawn a page of cards at a time.
  const { shown, pager, page } = usePaging(members, { perPage: 25, testId: 'members-pager' });
  return (
    <Card sx={{ p: 3 }}>
      <Stack direction="row" spacing={2} alignItems="center" sx={{ mb: 2 }}>
        <Typography variant="h6">Team Members</Typography>
        <Chip size="small" label={`${members.length} Members`} />
      </Stack>
      {members.length === 0 ? (
        <Typography color="text.secondary">No members found</Typography>
      ) : (
        <Stack spacing={2}>
          {shown.map((m, i) => {
            const role = str(m.role) || str(metaOf(m, 'public_metadata').role) || 'user';
            const dep = str(metaOf(m, 'public_metadata').dep);
            return (
              <Card key={str(m.id) || str(m.clerkId) || `${page}-${i}`} variant="outlined" sx={{ p: 2 }} data-testid="member-card">
                <Stack direction={{ xs: 'column', sm: 'row' }} spacing={2} alignItems={{ sm: 'center' }}>
                  <Avatar src={str(m.imageUrl) || undefined}>{getUserInitial(m)}</Avatar>
                  <Box sx={{ flex: 1 }}>
                    <Typography fontWeight={600}>{getUserDisplayName(m)}</Typography>
                    <Typography variant="body2" color="text.secondary">
                      {memberEmail(m)}
                    </Typography>
                  </Box>
                  <Chip size="small" label={role} color={ROLE_COLOURS[role] ?? 'default'} />
                  {dep && <Chip size="small" variant="outlined" label={dep} />}
                  {role === 'owner' ? (
                    <Chip color="primary" variant="outlined" label="Owner — every module" data-testid="owner-every-module" />
                  ) : (
                    <Button variant="outlined" onClick={() => setEditing(m)}>
                      Manage access
                    </Button>
                  )}
                </Stack>
              </Card>
            );
          })}
          {pager}
        </Stack>
      )}
      {editing && <ModuleAccessDialog member={editing} onClose={() => setEditing(null)} notify={notify} reload={reload} />}
    </Card>
  );
}
