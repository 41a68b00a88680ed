import Box from '@mui/material/Box';
import Card from '@mui/material/Card';
import CardContent from '@mui/material/CardContent';
import Typography from '@mui/material/Typography';
import { AuthPanel } from '@/components/auth-panel/AuthPanel';

export default function SignUpPage() {
  return (
    <Box sx={{ minHeight: '100vh', display: 'flex', alignItems: 'center', justifyContent: 'center', p: 2 }}>
      <Card variant="outlined" sx={{ width: '100%', maxWidth: 560, borderRadius: 4 }}>
        <CardContent>
          <Box sx={{ display: 'flex', justifyContent: 'center', mb: 2 }}>
            <img src="/favicon-slimbg.png" alt="logo" width={280} height={75} style={{ objectFit: 'contain' }} />
          </Box>
          <Typography variant="h5" component="h1">
            Create company account
          </Typography>
          <Typography variant="body2" color="text.secondary" sx={{ mb: 2 }}>
            Sign up with username/password and create your company owner account.
          </Typography>
          <AuthPanel initialMode="register" registerOnly />
        </CardContent>
      </Card>
    </Box>
  );
}
