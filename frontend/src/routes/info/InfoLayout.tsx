import Box from '@mui/material/Box';
import { Outlet } from 'react-router';
import { BackToApp } from '@/components/back-to-app/BackToApp';

export default function InfoLayout() {
  return (
    <Box sx={{ width: '100%' }}>
      <Box sx={{ px: 3, pt: 2 }}>
        <BackToApp />
      </Box>
      <Box sx={{ display: 'flex', justifyContent: 'center', pt: 2 }}>
        <img src="/logo.png" alt="logo" width={300} height={260} style={{ objectFit: 'contain' }} />
      </Box>
      <Outlet />
    </Box>
  );
}
