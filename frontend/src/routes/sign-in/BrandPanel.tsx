import Box from '@mui/material/Box';
import Chip from '@mui/material/Chip';
import Stack from '@mui/material/Stack';
import Typography from '@mui/material/Typography';
import { alpha, type Theme } from '@mui/material/styles';

const TAGLINE = 'Sales, money and people, kept on your own computer.';

// The background shapes stand still: an endless animation keeps the window
// busy while nothing happens. Their soft edge is a gradient, not a blur
// filter, which would hold offscreen buffers of its own in the web process.
const softDisc = (theme: Theme) => {
  const c = theme.palette.primary.main;
  return `radial-gradient(circle closest-side, ${alpha(c, 0.18)} 45%, ${alpha(c, 0.09)} 70%, ${alpha(c, 0)} 100%)`;
};
const circle = (top: string, left: string, size: number) => ({
  position: 'absolute' as const,
  top: `calc(${top} - 60px)`,
  left: `calc(${left} - 60px)`,
  width: size + 120,
  height: size + 120,
  background: softDisc,
});

export function BrandPanel() {
  return (
    <Box
      sx={{
        position: 'relative',
        overflow: 'hidden',
        bgcolor: '#f2f5f4',
        minHeight: { xs: 220, sm: 280, md: '100vh' },
        display: 'flex',
        alignItems: 'center',
        justifyContent: 'center',
        p: 4,
      }}
    >
      <Box sx={{ position: 'absolute', inset: 0, backgroundImage: 'url(/velk-bg.png)', backgroundSize: 'cover', opacity: 0.07 }} />
      <Box sx={{ position: 'absolute', inset: 0, background: 'linear-gradient(135deg, rgba(255,255,255,0.6), rgba(255,255,255,0))' }} />
      <Box sx={circle('8%', '10%', 220)} />
      <Box sx={circle('60%', '55%', 260)} />
      <Stack spacing={2} sx={{ position: 'relative', maxWidth: 420 }}>
        <Box component="img" src="/favicon-slimbg.png" alt="Varkona" width={280} height={75} sx={{ objectFit: 'contain' }} />
        <Box sx={{ display: { xs: 'none', md: 'block' } }}>
          <Typography variant="overline" color="primary">
            Desktop ERP
          </Typography>
          <Typography variant="h3" component="h2" fontWeight={700}>
            Your business,
            <br />
            one calm workspace.
          </Typography>
          <Box
            sx={{
              my: 2,
              width: 72,
              height: 6,
              borderRadius: 3,
              background: 'linear-gradient(90deg, hsl(161, 65%, 72%), #0AA775, hsl(161, 65%, 22%))',
            }}
          />
        </Box>
        <Typography fontStyle="italic" color="text.secondary">
          {TAGLINE}
        </Typography>
        <Stack direction="row" spacing={1} sx={{ display: { xs: 'none', md: 'flex' }, flexWrap: 'wrap' }}>
          {['Offline-ready', 'Secure local data', 'POS · Finance · HR'].map((label) => (
            <Chip key={label} label={label} variant="outlined" />
          ))}
        </Stack>
      </Stack>
    </Box>
  );
}
