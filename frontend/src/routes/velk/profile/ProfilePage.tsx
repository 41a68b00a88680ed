import { useState } from 'react';
import Alert from '@mui/material/Alert';
import Box from '@mui/material/Box';
import Snackbar from '@mui/material/Snackbar';
import Typography from '@mui/material/Typography';
import { ProfileForm } from '@/components/profile-form/ProfileForm';

export default function ProfilePage() {
  const [message, setMessage] = useState<{ type: 'success' | 'error'; text: string } | null>(null);
  return (
    <Box sx={{ maxWidth: 900, mx: 'auto', p: { xs: 2, md: 3 } }}>
      <Typography variant="h4" component="h1" fontWeight={800}>
        Profile
      </Typography>
      <Typography color="text.secondary" sx={{ mb: 3 }}>
        Manage your personal account details for this device.
      </Typography>
      <ProfileForm onMessage={setMessage} />
      <Snackbar
        open={message !== null}
        autoHideDuration={5000}
        onClose={() => setMessage(null)}
        anchorOrigin={{ vertical: 'bottom', horizontal: 'center' }}
      >
        <Alert severity={message?.type ?? 'success'} onClose={() => setMessage(null)} data-testid="profile-message">
          {message?.text}
        </Alert>
      </Snackbar>
    </Box>
  );
}
