import { useState } from 'react';
import Avatar from '@mui/material/Avatar';
import Box from '@mui/material/Box';
import Button from '@mui/material/Button';
import Card from '@mui/material/Card';
import Chip from '@mui/material/Chip';
import Stack from '@mui/material/Stack';
import Typography from '@mui/material/Typography';
import { approveJoinRequest, rejectJoinRequest } from '@/platform/services/admin';
import { recordIdText } from '@/store/recordId';
import { formatTime, str, type Doc, type Notify } from './adminTypes';

const STATUS_COLOURS: Record<string, 'warning' | 'success' | 'error'> = { pending: 'warning', approved: 'success', rejected: 'error' };

export function JoinRequestsTab({ requests, notify, reload }: { requests: Doc[]; notify: Notify; reload: () => void }) {
  const [deciding, setDeciding] = useState<string | null>(null);
  const pending = requests.filter((r) => r.status === 'pending').length;

  const decide = async (request: Doc, approve: boolean) => {
    const requestId = recordIdText(request._id) ?? '';
    setDeciding(requestId);
    const fallback = approve ? 'Failed to approve request' : 'Failed to reject request';
    try {
      const result = approve ? await approveJoinRequest(requestId) : await rejectJoinRequest(requestId);
      if (result.success) {
        notify('success', approve ? 'Join request approved successfully' : 'Join request rejected');
        reload();
      } else {
        notify('error', result.error || fallback);
      }
    } catch {
      notify('error', fallback);
    } finally {
      setDeciding(null);
    }
  };

  return (
    <Card sx={{ p: 3 }}>
      <Stack direction="row" spacing={2} alignItems="center" sx={{ mb: 2 }}>
        <Typography variant="h6">Join Requests</Typography>
        <Chip size="small" color="warning" label={`${pending} Pending`} />
      </Stack>
      {requests.length === 0 ? (
        <Box sx={{ textAlign: 'center', py: 4 }}>
          <Typography fontWeight={600}>No join requests</Typography>
          <Typography variant="body2" color="text.secondary">
            Users who request to join your company will appear here
          </Typography>
        </Box>
      ) : (
        <Stack spacing={2}>
          {requests.map((r, i) => {
            const id = recordIdText(r._id) ?? String(i);
            const name = str(r.userName);
            const status = str(r.status);
            return (
              <Card key={id} variant="outlined" sx={{ p: 2 }} data-testid="join-request">
                <Stack direction={{ xs: 'column', sm: 'row' }} spacing={2} alignItems={{ sm: 'center' }}>
                  <Avatar>{name ? name.charAt(0).toUpperCase() : 'U'}</Avatar>
                  <Box sx={{ flex: 1 }}>
                    <Typography fontWeight={600}>{name}</Typography>
                    <Typography variant="body2" color="text.secondary">
                      {str(r.userEmail)}
                    </Typography>
                    <Typography variant="caption" color="text.secondary" component="div">
                      Requested: {formatTime(r.requestedAt)}
                    </Typography>
                    {r.reviewedAt !== undefined && r.reviewedAt !== null && (
                      <Typography variant="caption" color="text.secondary" component="div">
                        Reviewed: {formatTime(r.reviewedAt)}
                      </Typography>
                    )}
                  </Box>
                  <Chip size="small" label={status} color={STATUS_COLOURS[status] ?? 'default'} />
                  {status === 'pending' && (
                    <Stack direction="row" spacing={1}>
                      <Button variant="contained" color="success" disabled={deciding === id} onClick={() => void decide(r, true)}>
                        Approve
                      </Button>
                      <Button variant="outlined" color="error" disabled={deciding === id} onClick={() => void decide(r, false)}>
                        Reject
                      </Button>
                    </Stack>
                  )}
                </Stack>
              </Card>
            );
          })}
        </Stack>
      )}
    </Card>
  );
}
