import Autocomplete from '@mui/material/Autocomplete';
import Box from '@mui/material/Box';
import Button from '@mui/material/Button';
import Link from '@mui/material/Link';
import Stack from '@mui/material/Stack';
import TextField from '@mui/material/TextField';
import Typography from '@mui/material/Typography';
import ArrowBackRounded from '@mui/icons-material/ArrowBackRounded';
import type { AuthPanelModel } from './useAuthPanel';

export function RegisterView({ panel }: { panel: AuthPanelModel }) {
  const offerWayBack = !panel.registerOnly;
  const create = panel.setupMode === 'create';
  return (
    <Box
      component="form"
      data-testid="register-view"
      onSubmit={(e) => {
        e.preventDefault();
        void panel.submitRegister();
      }}
    >
      <Stack spacing={2}>
        {offerWayBack && (
          <Box>
            <Button startIcon={<ArrowBackRounded />} onClick={panel.backToProfiles}>
              Back
            </Button>
          </Box>
        )}
        <Box>
          <Typography variant="h6">Create account</Typography>
          <Typography variant="body2" color="text.secondary">
            Set up a local account and create or join a company.
          </Typography>
        </Box>
        <Box>
          <Typography variant="subtitle2" sx={{ mb: 1 }}>
            Account setup
          </Typography>
          <Stack direction="row" spacing={1}>
            <Button fullWidth variant={create ? 'contained' : 'outlined'} onClick={() => panel.setSetupMode('create')}>
              Create company
            </Button>
            <Button
              fullWidth
              variant={create ? 'outlined' : 'contained'}
              disabled={!panel.hasCompanies || panel.registerOnly}
              onClick={() => panel.setSetupMode('join')}
            >
              Join company
            </Button>
          </Stack>
        </Box>
        <Stack direction={{ xs: 'column', sm: 'row' }} spacing={2}>
          <TextField
            fullWidth
            label="First name"
            value={panel.firstName}
            onChange={(e) => panel.setFirstName(e.target.value)}
            slotProps={{ htmlInput: { 'data-testid': 'first-name-input' } }}
          />
          <TextField
            fullWidth
            label="Last name"
            value={panel.lastName}
            onChange={(e) => panel.setLastName(e.target.value)}
            slotProps={{ htmlInput: { 'data-testid': 'last-name-input' } }}
          />
        </Stack>
        <TextField
          label="Email"
          type="email"
          required
          autoComplete="email"
          value={panel.identifier}
          onChange={(e) => panel.setIdentifier(e.target.value)}
          slotProps={{ htmlInput: { 'data-testid': 'email-input' } }}
        />
        <TextField
          label="Username"
          required
          autoComplete="username"
          value={panel.username}
          onChange={(e) => panel.setUsername(e.target.value)}
          slotProps={{ htmlInput: { 'data-testid': 'username-input' } }}
        />
        <TextField
          label="Password"
          type="password"
          required
          autoComplete="new-password"
          value={panel.password}
          onChange={(e) => panel.setPassword(e.target.value)}
          slotProps={{ htmlInput: { 'data-testid': 'password-input' } }}
        />
        {create ? (
          <TextField
            label="Company name"
            required
            helperText="Creates your organisation and company ID"
            value={panel.companyName}
            onChange={(e) => panel.setCompanyName(e.target.value)}
            slotProps={{ htmlInput: { 'data-testid': 'company-name-input' } }}
          />
        ) : (
          <Autocomplete
            options={panel.companies}
            value={panel.pickedCompany}
            onChange={(_e, value) => panel.setPickedCompany(value)}
            getOptionLabel={(c) => `${c.name} (${c.id})`}
            isOptionEqualToValue={(a, b) => a.id === b.id}
            renderInput={(params) => (
              <TextField
                {...params}
                label="Select company to join"
                required
                slotProps={{ htmlInput: { ...params.inputProps, 'data-testid': 'company-picker-input' } }}
              />
            )}
          />
        )}
        <Button type="submit" variant="contained" disabled={panel.busy}>
          {panel.busy ? 'Creating account…' : 'Create account'}
        </Button>
        {offerWayBack && (
          <Typography variant="body2" color="text.secondary">
            Already have an account?{' '}
            <Link component="button" type="button" onClick={panel.backToProfiles}>
              Pick your profile
            </Link>
          </Typography>
        )}
      </Stack>
    </Box>
  );
}
