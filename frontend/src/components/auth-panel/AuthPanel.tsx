// The sign-in panel shared by the sign-in and sign-up pages.

import Alert from '@mui/material/Alert';
import Collapse from '@mui/material/Collapse';
import Fade from '@mui/material/Fade';
import Stack from '@mui/material/Stack';
import { ManualView } from './ManualView';
import { PasswordView } from './PasswordView';
import { ProfileView } from './ProfileView';
import { RegisterView } from './RegisterView';
import { useAuthPanel, type AuthPanelOptions } from './useAuthPanel';

export function AuthPanel(props: AuthPanelOptions) {
  const panel = useAuthPanel(props);
  const { view } = panel;
  return (
    <Stack spacing={2}>
      {panel.error && (
        <Alert severity="error" onClose={() => panel.setError('')} data-testid="auth-error">
          {panel.error}
        </Alert>
      )}
      {panel.success && (
        <Alert severity="success" data-testid="auth-success">
          {panel.success}
        </Alert>
      )}
      <Collapse in={view === 'welcome'} unmountOnExit>
        <Fade in={view === 'welcome'} timeout={400}>
          <div>
            <ProfileView panel={panel} />
          </div>
        </Fade>
      </Collapse>
      <Collapse in={view === 'password' && panel.picked !== null} unmountOnExit>
        <PasswordView panel={panel} />
      </Collapse>
      <Collapse in={view === 'manual'} unmountOnExit>
        <ManualView panel={panel} />
      </Collapse>
      <Collapse in={view === 'register'} unmountOnExit>
        <RegisterView panel={panel} />
      </Collapse>
    </Stack>
  );
}
