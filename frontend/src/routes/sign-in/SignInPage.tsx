import Box from '@mui/material/Box';
import Card from '@mui/material/Card';
import CardContent from '@mui/material/CardContent';
import Link from '@mui/material/Link';
import Typography from '@mui/material/Typography';
import { Link as RouterLink } from 'react-router';
import { AuthPanel } from '@/components/auth-panel/AuthPanel';
import { SetAsideNotes, useSetAsideNotes } from '@/components/data-safety/SetAsideNotes';
import { BrandPanel } from './BrandPanel';

export default function SignInPage() {
  const setAside = useSetAsideNotes();
  return (
    <Box
      sx={{
        minHeight: '100vh',
        display: 'grid',
        gridTemplateColumns: { xs: '1fr', md: 'minmax(340px, 42%) 1fr' },
        bgcolor: 'background.paper',
      }}
    >
      <BrandPanel />
      <Box sx={{ display: 'flex', alignItems: 'center', justifyContent: 'center', p: { xs: 2, sm: 4 } }}>
        <Card
          variant="outlined"
          sx={{
            width: '100%',
            maxWidth: { xs: 480, md: 440 },
            border: { md: 'none' },
            boxShadow: { md: 'none' },
          }}
        >
          <CardContent>
            <Typography variant="overline" color="primary">
              Sign in
            </Typography>
            <Typography variant="h4" component="h1" sx={{ mb: 2 }}>
              Pick up where you left off
            </Typography>
            {setAside.length > 0 && (
              <Box sx={{ mb: 2 }}>
                <SetAsideNotes notes={setAside} />
              </Box>
            )}
            <AuthPanel initialMode="login" />
            <Typography variant="body2" color="text.secondary" sx={{ mt: 3 }}>
              Need help?{' '}
              <Link component={RouterLink} to="/docs">
                Visit the docs
              </Link>
            </Typography>
          </CardContent>
        </Card>
      </Box>
    </Box>
  );
}
