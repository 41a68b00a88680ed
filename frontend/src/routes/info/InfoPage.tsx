import { useEffect, useRef, useState } from 'react';
import Alert from '@mui/material/Alert';
import AlertTitle from '@mui/material/AlertTitle';
import Autocomplete from '@mui/material/Autocomplete';
import Box from '@mui/material/Box';
import Button from '@mui/material/Button';
import Card from '@mui/material/Card';
import CardActionArea from '@mui/material/CardActionArea';
import CircularProgress from '@mui/material/CircularProgress';
import Divider from '@mui/material/Divider';
import InputAdornment from '@mui/material/InputAdornment';
import Slide from '@mui/material/Slide';
import Stack from '@mui/material/Stack';
import TextField from '@mui/material/TextField';
import Typography from '@mui/material/Typography';
import BusinessRounded from '@mui/icons-material/BusinessRounded';
import CheckCircleRounded from '@mui/icons-material/CheckCircleRounded';
import GroupAddRounded from '@mui/icons-material/GroupAddRounded';
import SearchRounded from '@mui/icons-material/SearchRounded';
import { useAuth } from '@/platform/session';
import { searchOrgsBridge } from '@/platform/services/orgs';
import { idText, type OrgDoc } from './orgId';

type Step = 'select' | 'create' | 'join';
const NOT_AVAILABLE = 'Not available in desktop app';

function ChoiceCard(props: { colour: string; icon: React.ReactNode; title: string; text: string; onClick: () => void }) {
  return (
    <Card
      variant="outlined"
      sx={{
        borderWidth: 2,
        transition: 'all 160ms ease',
        '&:hover': { borderColor: 'primary.main', transform: 'translateY(-4px)' },
      }}
    >
      <CardActionArea onClick={props.onClick} sx={{ p: 2 }}>
        <Stack direction="row" spacing={2} alignItems="center">
          <Box sx={{ p: 1.5, borderRadius: 2, color: props.colour, bgcolor: `${props.colour}1a`, display: 'flex' }}>{props.icon}</Box>
          <Box>
            <Typography fontWeight={600}>{props.title}</Typography>
            <Typography variant="body2" color="text.secondary">
              {props.text}
            </Typography>
          </Box>
        </Stack>
      </CardActionArea>
    </Card>
  );
}

function Banners({ error, success, successTitle }: { error: string; success: string; successTitle: string }) {
  return (
    <>
      {error && (
        <Alert severity="error">
          <AlertTitle>Error</AlertTitle>
          {error}
        </Alert>
      )}
      {success && (
        <Alert severity="success" icon={<CheckCircleRounded />}>
          <AlertTitle>{successTitle}</AlertTitle>
          {success}
        </Alert>
      )}
    </>
  );
}

export default function InfoPage() {
  const { user } = useAuth();
  const [step, setStep] = useState<Step>('select');
  const [companyName, setCompanyName] = useState('');
  const [searchText, setSearchText] = useState('');
  const [picked, setPicked] = useState<OrgDoc | null>(null);
  const [options, setOptions] = useState<OrgDoc[]>([]);
  const [busy, setBusy] = useState(false);
  const [searching, setSearching] = useState(false);
  const [error, setError] = useState('');
  const [success, setSuccess] = useState('');
  const timer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);

  useEffect(() => {
    const meta = user?.publicMetadata;
    if (meta?.role === 'pending' && meta.pendingCompanyId) {
      setStep('join');
      setSuccess('Your join request is pending approval. You will be notified once approved.');
    }
  }, [user]);

  useEffect(() => {
    clearTimeout(timer.current);
    if (searchText.length < 2) {
      setOptions([]);
      return undefined;
    }
    timer.current = setTimeout(() => {
      setSearching(true);
      searchOrgsBridge(searchText, 10)
        .then((reply) => {
          if (reply?.success && Array.isArray(reply.data)) setOptions(reply.data as OrgDoc[]);
        })
        .catch((err) => console.error('company search failed', err))
        .finally(() => setSearching(false));
    }, 300);
    return () => clearTimeout(timer.current);
  }, [searchText]);

  const notAvailable = () => {
    setBusy(true);
    setError('');
    setSuccess('');
    setError(NOT_AVAILABLE);
    setBusy(false);
  };

  return (
    <Box
      sx={{
        minHeight: '100vh',
        display: 'flex',
        justifyContent: 'center',
        alignItems: 'flex-start',
        p: 2,
        background: 'radial-gradient(circle, hsl(210, 100%, 97%) 0%, #ffffff 100%)',
      }}
    >
      <Card variant="outlined" sx={{ width: '100%', maxWidth: { sm: 550 }, borderRadius: '24px', p: 3 }}>
        <Typography variant="h5" component="h1">
          Welcome! Let's get started
        </Typography>
        <Typography color="text.secondary">Create a new company or join an existing one</Typography>
        <Divider sx={{ my: 2 }} />
        {step === 'select' && (
          <Stack spacing={2}>
            <ChoiceCard
              colour="#667eea"
              icon={<BusinessRounded />}
              title="Create New Company"
              text="Start your own company and become the owner"
              onClick={() => setStep('create')}
            />
            <ChoiceCard
              colour="#00b894"
              icon={<GroupAddRounded />}
              title="Join Existing Company"
              text="Request to join a company (requires owner approval)"
              onClick={() => setStep('join')}
            />
          </Stack>
        )}
        {step === 'create' && (
          <Stack spacing={2}>
            <Box>
              <Button variant="text" onClick={() => setStep('select')}>
                ← Back
              </Button>
            </Box>
            <Typography variant="subtitle2">Company Name</Typography>
            <TextField
              required
              placeholder="Enter your company name"
              value={companyName}
              onChange={(e) => setCompanyName(e.target.value)}
            />
            <Banners error={error} success={success} successTitle="Success" />
            <Button variant="contained" disabled={busy || companyName.trim() === ''} onClick={notAvailable}>
              {busy ? <CircularProgress size={24} /> : 'Create Company'}
            </Button>
          </Stack>
        )}
        {step === 'join' && (
          <Stack spacing={2}>
            <Box>
              <Button
                variant="text"
                onClick={() => {
                  setStep('select');
                  setPicked(null);
                  setSearchText('');
                }}
              >
                ← Back
              </Button>
            </Box>
            <Typography variant="subtitle2">Search for Company</Typography>
            <Autocomplete<OrgDoc, false, false, false>
              options={options}
              filterOptions={(x) => x}
              value={picked}
              inputValue={searchText}
              onInputChange={(_e, value, reason) => {
                if (reason !== 'reset') setSearchText(value);
              }}
              onChange={(_e, value) => {
                setPicked(value);
                setError('');
              }}
              getOptionLabel={(o) => (typeof o.name === 'string' ? o.name : '')}
              getOptionKey={(o) => idText(o._id)}
              isOptionEqualToValue={(a, b) => idText(a._id) === idText(b._id)}
              noOptionsText={searchText.length < 2 ? 'Type at least 2 characters to search' : 'No companies found'}
              renderOption={(props, o) => {
                const { key, ...rest } = props as typeof props & { key: string };
                return (
                  <li key={key} {...rest}>
                    <BusinessRounded fontSize="small" sx={{ mr: 1 }} />
                    {typeof o.name === 'string' ? o.name : ''}
                  </li>
                );
              }}
              renderInput={(params) => (
                <TextField
                  {...params}
                  placeholder="Type to search for a company..."
                  slotProps={{
                    input: {
                      ...params.InputProps,
                      startAdornment: (
                        <InputAdornment position="start">
                          <SearchRounded />
                        </InputAdornment>
                      ),
                      endAdornment: (
                        <>
                          {searching && <CircularProgress size={20} />}
                          {params.InputProps.endAdornment}
                        </>
                      ),
                    },
                  }}
                />
              )}
            />
            <Slide in={picked !== null} direction="up" mountOnEnter unmountOnExit>
              <Alert severity="info">
                <AlertTitle>Pending Approval</AlertTitle>
                You will need to wait for the company owner to approve your request before you can access the platform.
              </Alert>
            </Slide>
            <Banners error={error} success={success} successTitle="Request Submitted" />
            <Button variant="contained" disabled={busy || picked === null} onClick={notAvailable}>
              {busy ? <CircularProgress size={24} /> : 'Request to Join'}
            </Button>
          </Stack>
        )}
      </Card>
    </Box>
  );
}
