import { useState } from 'react';
import Avatar from '@mui/material/Avatar';
import Box from '@mui/material/Box';
import Button from '@mui/material/Button';
import Dialog from '@mui/material/Dialog';
import DialogActions from '@mui/material/DialogActions';
import DialogContent from '@mui/material/DialogContent';
import DialogTitle from '@mui/material/DialogTitle';
import Skeleton from '@mui/material/Skeleton';
import Stack from '@mui/material/Stack';
import Typography from '@mui/material/Typography';
import ArrowForwardRounded from '@mui/icons-material/ArrowForwardRounded';
import WbSunnyRounded from '@mui/icons-material/WbSunnyRounded';

function Bubble({ children }: { children: string }) {
  return (
    <Box sx={{ maxWidth: 430, px: 2, py: 1.25, borderRadius: 3, bgcolor: 'success.dark', color: '#fff' }}>
      <Typography variant="body2">{children}</Typography>
    </Box>
  );
}

export default function LogsPage() {
  const [open, setOpen] = useState(true);
  return (
    <Box sx={{ maxWidth: 1700 }}>
      <Dialog open={open} onClose={() => setOpen(false)} slotProps={{ backdrop: { sx: { backdropFilter: 'blur(4px)' } } }}>
        <DialogTitle>Welcome to The School!</DialogTitle>
        <DialogContent>
          <Stack direction="row" spacing={2} alignItems="flex-start">
            <Avatar variant="rounded" sx={{ width: 50, height: 50, bgcolor: 'success.main' }}>
              T
            </Avatar>
            <Stack spacing={1}>
              <Bubble>Hi there! I'm Tariro, and I'm glad to welcome you to the Varkona school. Take a look around.</Bubble>
              <Bubble>Please note this a demo app and the data is fake and only meant for demostration purposes.</Bubble>
            </Stack>
          </Stack>
        </DialogContent>
        <DialogActions>
          <Button variant="outlined" endIcon={<ArrowForwardRounded />} onClick={() => setOpen(false)}>
            Continue with demo
          </Button>
        </DialogActions>
      </Dialog>
      <Stack direction="row" spacing={1} alignItems="center">
        <Typography variant="h3" component="h1">
          Welcome,{' '}
        </Typography>
        {/* A still placeholder: the skeleton's pulse would run for as long as the page is open. */}
        <Skeleton variant="text" animation={false} width={150} sx={{ fontSize: '3rem' }} data-testid="logs-name-placeholder" />
        <Typography variant="h3">!</Typography>
        <WbSunnyRounded color="warning" sx={{ fontSize: 40 }} />
      </Stack>
    </Box>
  );
}
