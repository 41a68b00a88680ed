import IconButton from '@mui/material/IconButton';
import Paper from '@mui/material/Paper';
import Stack from '@mui/material/Stack';
import Tooltip from '@mui/material/Tooltip';
import Typography from '@mui/material/Typography';
import ArrowBackRounded from '@mui/icons-material/ArrowBackRounded';
import ArrowForwardRounded from '@mui/icons-material/ArrowForwardRounded';
import { AccountMenu } from './AccountMenu';

export interface PageHeaderBarProps {
  title: string;
  canBack: boolean;
  canForward: boolean;
  onBack: () => void;
  onForward: () => void;
}

function StepButton({ tip, label, enabled, onClick, children }: { tip: string; label: string; enabled: boolean; onClick: () => void; children: React.ReactNode }) {
  return (
    <Tooltip title={tip}>
      <span>
        <IconButton aria-label={label} disabled={!enabled} onClick={onClick} sx={{ width: 36, height: 36, opacity: enabled ? 1 : 0.35 }}>
          {children}
        </IconButton>
      </span>
    </Tooltip>
  );
}

export function PageHeaderBar({ title, canBack, canForward, onBack, onForward }: PageHeaderBarProps) {
  return (
    <Paper
      elevation={0}
      sx={{ width: '100%', maxWidth: 1700, px: 2, py: 1, border: '1px solid #dbe1ea', boxShadow: '0 4px 14px rgba(15, 23, 42, 0.05)', bgcolor: '#fff' }}
    >
      <Stack direction="row" spacing={1} alignItems="center">
        <StepButton tip="Back" label="Go back" enabled={canBack} onClick={onBack}>
          <ArrowBackRounded fontSize="small" />
        </StepButton>
        <StepButton tip="Forward" label="Go forward" enabled={canForward} onClick={onForward}>
          <ArrowForwardRounded fontSize="small" />
        </StepButton>
        <Typography variant="h6" component="h1" noWrap sx={{ flex: 1, fontWeight: 700 }} data-testid="page-title">
          {title}
        </Typography>
        <AccountMenu placement="header" size={38} showDetails />
      </Stack>
    </Paper>
  );
}
