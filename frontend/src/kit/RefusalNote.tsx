// Beside a control the back end would refuse the signed-in user: the
// control is disabled and this note says why, in the back end's words.
import Stack from '@mui/material/Stack';
import Typography from '@mui/material/Typography';
import LockOutlined from '@mui/icons-material/LockOutlined';
import { useCurrentModuleAccess } from '@/platform/session/access';

export function RefusalNote({ reason }: { reason: string | null }) {
  if (!reason) return null;
  return (
    <Stack direction="row" spacing={0.75} alignItems="center" sx={{ minWidth: 0 }} data-testid="refusal-note">
      <LockOutlined fontSize="small" color="disabled" aria-hidden />
      <Typography variant="body2" color="text.secondary" sx={{ overflowWrap: 'anywhere' }}>
        {reason}
      </Typography>
    </Stack>
  );
}

/** The back end's refusal of the command for the signed-in user, or null. */
export function useRefusal(command: string): string | null {
  return useCurrentModuleAccess().refusalOf(command);
}
