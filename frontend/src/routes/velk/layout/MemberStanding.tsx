// Where a person waiting to join a company stands (the session user's
// joinRequestStatus), shown above every page: waiting for the owner, or
// declined (then ask again or start a company of their own). For the owner:
// how many join requests wait for a decision.

import { useEffect, useState } from 'react';
import Alert from '@mui/material/Alert';
import AlertTitle from '@mui/material/AlertTitle';
import Button from '@mui/material/Button';
import Stack from '@mui/material/Stack';
import { useLocation, useNavigate } from 'react-router';
import { useAuth } from '@/platform/session';
import { createJoinRequest, getJoinRequestsForCurrentOrg } from '@/platform/services/joinRequests';
import { errorText } from '@/platform/formats/messages';
import { OwnCompanyDialog } from './OwnCompanyDialog';

const text = (v: unknown) => (typeof v === 'string' ? v : '');

export function MemberStanding() {
  const { user, reload } = useAuth();
  const meta = user?.publicMetadata ?? {};
  const waiting = meta.role === 'pending';
  const companyId = text(meta.pendingCompanyId);
  const companyName = text(meta.pendingCompanyName) || text(meta.companyName) || 'the company';
  const declined = meta.joinRequestStatus === 'rejected';
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState('');
  const [starting, setStarting] = useState(false);
  const navigate = useNavigate();

  if (!waiting) return null;

  // The account is the new company's owner now: load it anew and start on
  // the dashboard, where the owner's menu shows.
  const created = async () => {
    setStarting(false);
    await reload();
    navigate('/dashboard');
  };

  const askAgain = async () => {
    setBusy(true);
    setError('');
    try {
      const reply = await createJoinRequest({ orgId: companyId, userEmail: '', userName: '' });
      if (!reply?.success) setError(reply?.error || 'The request could not be sent');
      else await reload();
    } catch (err) {
      setError(errorText(err) || 'The request could not be sent');
    } finally {
      setBusy(false);
    }
  };

  if (!declined) {
    return (
      <Alert severity="info" data-testid="member-standing" sx={{ width: '100%', maxWidth: 1700 }}>
        <AlertTitle>Waiting for approval</AlertTitle>
        {`Your request to join ${companyName} is waiting for the owner's approval. Until then you can use the dashboard and your profile.`}
      </Alert>
    );
  }
  return (
    <Alert severity="warning" data-testid="member-standing" sx={{ width: '100%', maxWidth: 1700 }}>
      <AlertTitle>Request declined</AlertTitle>
      {`The owner of ${companyName} declined your request to join. You can ask again, or create a company of your own.`}
      {error && <div data-testid="member-standing-error">{error}</div>}
      <Stack direction={{ xs: 'column', sm: 'row' }} spacing={1} sx={{ mt: 1 }}>
        <Button size="small" variant="contained" disabled={busy || !companyId} onClick={() => void askAgain()} data-testid="ask-again">
          Ask again
        </Button>
        <Button size="small" variant="outlined" onClick={() => setStarting(true)} data-testid="create-own-company">
          Create my own company
        </Button>
      </Stack>
      <OwnCompanyDialog open={starting} onClose={() => setStarting(false)} onCreated={() => void created()} />
    </Alert>
  );
}

/** The owner's count of join requests waiting for a decision (0 for anyone else). */
export function useWaitingRequestCount(isOwner: boolean, companyId: string | null | undefined): number {
  const [count, setCount] = useState(0);
  const { pathname } = useLocation();
  useEffect(() => {
    if (!isOwner || !companyId) {
      setCount(0);
      return undefined;
    }
    let current = true;
    getJoinRequestsForCurrentOrg()
      .then((reply) => {
        const list = reply?.success && Array.isArray(reply.data) ? (reply.data as Array<Record<string, unknown>>) : [];
        if (current) setCount(list.filter((r) => r.status === 'pending').length);
      })
      .catch(() => undefined);
    return () => {
      current = false;
    };
  }, [isOwner, companyId, pathname]);
  return count;
}
