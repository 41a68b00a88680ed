// Small pieces the service-desk pages share: a figure card, the message bar,
// paging of long tables and the centred states.

import { useEffect, useMemo, useState, type ReactNode } from 'react';
import Alert from '@mui/material/Alert';
import Button from '@mui/material/Button';
import Box from '@mui/material/Box';
import Card from '@mui/material/Card';
import CircularProgress from '@mui/material/CircularProgress';
import Snackbar from '@mui/material/Snackbar';
import Stack from '@mui/material/Stack';
import TablePagination from '@mui/material/TablePagination';
import Typography from '@mui/material/Typography';

export interface Notice {
  text: string;
  severity: 'success' | 'error' | 'info' | 'warning';
}

export function FigureCard({ label, value, caption, colour, icon, extra }: {
  label: string;
  value: ReactNode;
  caption?: ReactNode;
  colour: string;
  icon: ReactNode;
  extra?: ReactNode;
}) {
  return (
    <Card variant="outlined" sx={{ p: 2, height: '100%' }}>
      <Stack direction="row" spacing={1.5} alignItems="center">
        <Box sx={{ width: 44, height: 44, borderRadius: 2, display: 'grid', placeItems: 'center', flexShrink: 0,
          bgcolor: `${colour}1f`, color: colour }}>
          {icon}
        </Box>
        <Box sx={{ minWidth: 0 }}>
          <Typography variant="caption" color="text.secondary" noWrap component="div">
            {label}
          </Typography>
          <Typography variant="h6" fontWeight={700} noWrap>
            {value}
          </Typography>
          {caption !== undefined && (
            <Typography variant="caption" color="text.secondary" component="div">
              {caption}
            </Typography>
          )}
          {extra}
        </Box>
      </Stack>
    </Card>
  );
}

export function NoticeBar({ notice, onClose, duration = 4000, position = 'center' }: {
  notice: Notice | null;
  onClose: () => void;
  duration?: number;
  position?: 'center' | 'right';
}) {
  return (
    <Snackbar open={notice !== null} autoHideDuration={duration} onClose={onClose}
      anchorOrigin={{ vertical: 'bottom', horizontal: position }}>
      {notice ? (
        <Alert severity={notice.severity} onClose={onClose} variant="filled" sx={{ width: '100%' }}>
          {notice.text}
        </Alert>
      ) : undefined}
    </Snackbar>
  );
}

export function CentredSpinner({ label }: { label?: string }) {
  return (
    <Stack alignItems="center" justifyContent="center" spacing={2} sx={{ py: 8 }} role="status">
      <CircularProgress />
      {label && <Typography color="text.secondary">{label}</Typography>}
    </Stack>
  );
}

/** One page of a long list, with the pager that moves through it. */
export function usePaging<T>(rows: T[], perPage = 25) {
  const [page, setPage] = useState(0);
  const [size, setSize] = useState(perPage);
  const last = Math.max(0, Math.ceil(rows.length / size) - 1);
  useEffect(() => {
    if (page > last) setPage(last);
  }, [page, last]);
  const shown = useMemo(() => rows.slice(page * size, page * size + size), [rows, page, size]);
  const pager =
    rows.length > size || size !== perPage ? (
      <TablePagination component="div" count={rows.length} page={Math.min(page, last)} rowsPerPage={size}
        rowsPerPageOptions={[10, 25, 50, 100]} onPageChange={(_, p) => setPage(p)}
        onRowsPerPageChange={(e) => { setSize(Number(e.target.value)); setPage(0); }} />
    ) : null;
  return { shown, pager };
}

/** A section's title and line, with an optional button at the right. */
export function SectionHeading({ title, line, button, icon, onClick }: {
  title: string; line: string; button?: string; icon?: ReactNode; onClick?: () => void;
}) {
  return (
    <Stack direction={{ xs: 'column', sm: 'row' }} spacing={1} justifyContent="space-between" alignItems={{ sm: 'center' }} sx={{ mb: 2 }}>
      <Box>
        <Typography variant="h6" fontWeight={700}>{title}</Typography>
        <Typography variant="body2" color="text.secondary">{line}</Typography>
      </Box>
      {button && <Button variant="contained" startIcon={icon} onClick={onClick}>{button}</Button>}
    </Stack>
  );
}
