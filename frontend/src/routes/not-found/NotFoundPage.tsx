import Box from '@mui/material/Box';
import Button from '@mui/material/Button';
import Stack from '@mui/material/Stack';
import Typography from '@mui/material/Typography';
import { keyframes } from '@mui/material/styles';
import ArrowBackRounded from '@mui/icons-material/ArrowBackRounded';
import ExploreRounded from '@mui/icons-material/ExploreRounded';
import HelpOutlineRounded from '@mui/icons-material/HelpOutlineRounded';
import HomeRounded from '@mui/icons-material/HomeRounded';
import SearchOffRounded from '@mui/icons-material/SearchOffRounded';
import { useNavigate } from 'react-router';

const float = keyframes`
  0%, 100% { transform: translateY(0); }
  50% { transform: translateY(-20px); }
`;
const ripple = keyframes`
  0% { transform: scale(1); opacity: 0.6; }
  100% { transform: scale(1.8); opacity: 0; }
`;

const ring = (delay: string) => ({
  position: 'absolute' as const,
  inset: 0,
  borderRadius: '50%',
  border: 2,
  borderColor: 'warning.main',
  animation: `${ripple} 2s ease-out ${delay} 3`,
});

export default function NotFoundPage() {
  const navigate = useNavigate();
  return (
    <Box sx={{ minHeight: '100vh', display: 'flex', alignItems: 'center', justifyContent: 'center', p: 3, bgcolor: 'background.default' }}>
      <Stack spacing={3} alignItems="center" sx={{ maxWidth: 640, textAlign: 'center' }}>
        <Box sx={{ position: 'relative' }}>
          <Typography
            aria-hidden
            sx={{ position: 'absolute', inset: 0, fontSize: 140, fontWeight: 800, filter: 'blur(18px)', opacity: 0.35, color: 'warning.main' }}
          >
            404
          </Typography>
          <Typography
            sx={{
              position: 'relative',
              fontSize: 140,
              fontWeight: 800,
              lineHeight: 1,
              background: 'linear-gradient(135deg, hsl(45, 90%, 65%), hsl(45, 90%, 35%))',
              WebkitBackgroundClip: 'text',
              WebkitTextFillColor: 'transparent',
            }}
          >
            404
          </Typography>
        </Box>
        <Box sx={{ position: 'relative', width: 140, height: 140, animation: `${float} 3s ease-in-out 2` }}>
          <Box sx={ring('0s')} />
          <Box sx={ring('0.5s')} />
          <Box sx={{ width: 140, height: 140, borderRadius: '50%', bgcolor: 'warning.light', display: 'flex', alignItems: 'center', justifyContent: 'center' }}>
            <SearchOffRounded sx={{ fontSize: 64, color: 'warning.dark' }} />
          </Box>
        </Box>
        <Typography variant="h4" component="h1">
          Page Not Found
        </Typography>
        <Typography color="text.secondary">
          The page you're looking for doesn't exist or has been moved. It might have been deleted, renamed, or the URL might be incorrect.
        </Typography>
        <Stack direction={{ xs: 'column', sm: 'row' }} spacing={2}>
          <Button
            variant="contained"
            startIcon={<HomeRounded />}
            onClick={() => navigate('/')}
            sx={{ background: 'linear-gradient(135deg, #0AA775, hsl(161, 65%, 22%))' }}
          >
            Go to Dashboard
          </Button>
          <Button variant="outlined" color="warning" startIcon={<ArrowBackRounded />} onClick={() => navigate(-1)}>
            Go Back
          </Button>
          <Button variant="outlined" color="inherit" startIcon={<ExploreRounded />} onClick={() => navigate('/')}>
            Explore
          </Button>
        </Stack>
        <Stack direction="row" spacing={1} alignItems="center" color="text.secondary">
          <HelpOutlineRounded fontSize="small" />
          <Typography variant="body2">Need help? Check the URL or contact support if you believe this is an error.</Typography>
        </Stack>
      </Stack>
    </Box>
  );
}
