// Small pieces the finance and cashier screens share: figure cards, the
// centred spinner, the message bar, table paging and the empty table row.
import { useCallback, useMemo, useState, type ReactNode } from 'react';
import Alert from '@mui/material/Alert';
import Box from '@mui/material/Box';
import Card from '@mui/material/Card';
import CardContent from '@mui/material/CardContent';
import CircularProgress from '@mui/material/CircularProgress';
import Snackbar from '@mui/material/Snackbar';
import Stack from '@mui/material/Stack';
import TableCell from '@mui/material/TableCell';
import TablePagination from '@mui/material/TablePagination';
import TableRow from '@mui/material/TableRow';
import Typography from '@mui/material/Typography';

export type Tone = 'success' | 'warning' | 'error' | 'info' | 'primary' | 'text';

export function FigureCard(props: { title: string; value: string; caption?: ReactNode; tone?: Tone; icon?: ReactNode; testId?: string }) {
  const color = !props.tone || props.tone === 'text' ? 'text.primary' : `${props.tone}.main`;
  return (
    <Card variant="outlined" sx={{ flex: '1 1 150px', minWidth: 0 }} data-testid={props.testId}>
      <CardContent>
        <Stack direction="row" spacing={1} alignItems="center" justifyContent="space-between">
          <Typography variant="body2" color="text.secondary" noWrap>
            {props.title}
          </Typography>
          {props.icon ? <Box sx={{ color, display: 'flex' }}>{props.icon}</Box> : null}
        </Stack>
        <Typography variant="h5" sx={{ color, fontWeight: 700, mt: 0.5, wordBreak: 'break-word' }} data-testid={props.testId ? `${props.testId}-value` : undefined}>
          {props.value}
        </Typography>
        {props.caption ? (
          <Typography variant="caption" color="text.secondary" component="div">
            {props.caption}
          </Typography>
        ) : null}
      </CardContent>
    </Card>
  );
}

export function CardRow({ children }: { children: ReactNode }) {
  return (
    <Stack direction="row" sx={{ flexWrap: 'wrap', gap: 2, mb: 2 }}>
      {children}
    </Stack>
  );
}

export function CenterSpinner({ text }: { text?: string }) {
  return (
    <Stack alignItems="center" justifyContent="center" spacing={2} sx={{ py: 8 }} data-testid="finance-loading">
      <CircularProgress />
      {text ? <Typography color="text.secondary">{text}</Typography> : null}
    </Stack>
  );
}

export interface Message {
  text: string;
  severity: 'success' | 'error' | 'info' | 'warning';
}

/** A message bar that closes by itself. */
export function useMessageBar(ms = 6000, anchor: 'right' | 'center' = 'right') {
  const [message, setMessage] = useState<Message | null>(null);
  const show = useCallback((text: string, severity: Message['severity'] = 'success') => setMessage({ text, severity }), []);
  const bar = (
    <Snackbar
      open={message !== null}
      autoHideDuration={ms}
      onClose={() => setMessage(null)}
      anchorOrigin={{ vertical: 'bottom', horizontal: anchor }}
    >
      {message ? (
        <Alert severity={message.severity} variant="filled" onClose={() => setMessage(null)} data-testid="finance-message" sx={{ whiteSpace: 'pre-line' }}>
          {message.text}
        </Alert>
      ) : undefined}
    </Snackbar>
  );
  return { show, bar };
}

/** Paging over a long list: the page's rows and the pager below the table. */
export function usePaging<T>(rows: readonly T[], initial = 25) {
  const [page, setPage] = useState(0);
  const [perPage, setPerPage] = useState(initial);
  const last = Math.max(0, Math.ceil(rows.length / perPage) - 1);
  const current = Math.min(page, last);
  const shown = useMemo(() => rows.slice(current * perPage, current * perPage + perPage), [rows, current, perPage]);
  const pager =
    rows.length > perPage || perPage !== initial ? (
      <TablePagination
        component="div"
        count={rows.length}
        page={current}
        rowsPerPage={perPage}
        rowsPerPageOptions={[10, 25, 50, 100]}
        onPageChange={(_, p) => setPage(p)}
        onRowsPerPageChange={(e) => {
          setPerPage(Number(e.target.value));
          setPage(0);
        }}
        data-testid="finance-pager"
      />
    ) : null;
  return { shown, pager };
}

export function SectionTitle({ title, subtitle, actions }: { title: string; subtitle?: string; actions?: ReactNode }) {
  return (
    <Stack direction={{ xs: 'column', sm: 'row' }} spacing={1} justifyContent="space-between" alignItems={{ sm: 'center' }} sx={{ mb: 2 }}>
      <Box sx={{ minWidth: 0 }}>
        <Typography variant="h6" fontWeight={700}>
          {title}
        </Typography>
        {subtitle ? (
          <Typography variant="body2" color="text.secondary">
            {subtitle}
          </Typography>
        ) : null}
      </Box>
      {actions ? (
        <Stack direction="row" spacing={1} sx={{ flexWrap: 'wrap', gap: 1 }}>
          {actions}
        </Stack>
      ) : null}
    </Stack>
  );
}

/** An outlined card with a bold title, an optional caption and its content. */
export function ChartCard({ title, subtitle, flex = 1, children }: { title: string; subtitle?: string; flex?: number; children: ReactNode }) {
  return (
    <Card variant="outlined" sx={{ flex, minWidth: 0 }}>
      <CardContent>
        <Typography fontWeight={700}>{title}</Typography>
        {subtitle ? (
          <Typography variant="caption" color="text.secondary">
            {subtitle}
          </Typography>
        ) : null}
        {children}
      </CardContent>
    </Card>
  );
}

/** The centred grey note of an empty chart or list. */
export function EmptyNote({ text }: { text: string }) {
  return (
    <Typography color="text.secondary" sx={{ py: 4, textAlign: 'center' }}>
      {text}
    </Typography>
  );
}

/** The one row of a table with nothing to list: a line, or a bold line with a hint under it. */
export function EmptyRow({ cols, text, hint }: { cols: number; text: ReactNode; hint?: ReactNode }) {
  return (
    <TableRow>
      <TableCell colSpan={cols} align="center" sx={{ py: 4 }}>
        {hint === undefined ? (
          text
        ) : (
          <>
            <Typography fontWeight={600}>{text}</Typography>
            <Typography variant="body2" color="text.secondary">
              {hint}
            </Typography>
          </>
        )}
      </TableCell>
    </TableRow>
  );
}
