import { useState } from 'react';
import Alert from '@mui/material/Alert';
import Box from '@mui/material/Box';
import Snackbar from '@mui/material/Snackbar';
import Typography from '@mui/material/Typography';
import { ProfileForm } from '@/components/profile-form/ProfileForm';

export default function ProfilePage() {
  const [message, setMessage] = useState<{ type: 'success' | 'error'; text: string } | null>(null);
  // The text stays while the message fades out.
  const [open, setOpen] = useState(false);
  const show = (next: { type: 'success' | 'error'; text: string }) => {
    setMessage(next);
    setOpen(true);
  };
  return (
    <Box sx={{ maxWidth: 900, mx: 'auto', p: { xs: 2, md: 3 } }}>
      <Typography variant="h4" component="h1" fontWeight={800}>
        Profile
      </Typography>
      <Typography color="text.secondary" sx={{ mb: 3 }}>
        Manage your personal account details for this device.
      </Typography>
      <ProfileForm onMessage={show} />
      <Snackbar
        open={open && message !== null}
        autoHideDuration={5000}
        onClose={() => setOpen(false)}
        anchorOrigin={{ vertical: 'bottom', horizontal: 'center' }}
      >
        <Alert severity={message?.type ?? 'success'} onClose={() => setOpen(false)} data-testid="profile-message">
          {message?.text}
        </Alert>
      </Snackbar>
    </Box>
  );
}
