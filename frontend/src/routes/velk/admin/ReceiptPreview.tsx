// A live preview of the receipt design on a fixed sample sale.

import Box from '@mui/material/Box';
import Divider from '@mui/material/Divider';
import Stack from '@mui/material/Stack';
import Typography from '@mui/material/Typography';
import QrCode2Rounded from '@mui/icons-material/QrCode2Rounded';
import type { ReceiptBranding, ReceiptSettings } from './receiptDesign';
import { formatMoney, roundMoney } from '@/platform/formats';
import { vatLabel } from '@/components/receipt';
import { saleFigures } from '@/components/pos/figures';

const LINES = [
  { name: 'Espresso', qty: 2, price: 2.5 },
  { name: 'Chicken wrap', qty: 1, price: 6.0 },
];
// The sample's money by the till's own rule and VAT.
const FIGURES = saleFigures(LINES.map((l) => ({ price: l.price, quantity: l.qty })), true);
const SUBTOTAL = FIGURES.subtotal;
const TAX = FIGURES.tax;
const TOTAL = FIGURES.total;
const PAID = 20;

function Row({ left, right }: { left: string; right: string }) {
  return (
    <Stack direction="row" justifyContent="space-between">
      <Typography variant="body2">{left}</Typography>
      <Typography variant="body2">{right}</Typography>
    </Stack>
  );
}

export function ReceiptPreview({ settings: s, branding: b }: { settings: ReceiptSettings; branding: ReceiptBranding }) {
  const has = (v: unknown) => typeof v === 'string' && v.trim() !== '';
  return (
    <Box sx={{ width: 300, mx: 'auto', p: 2, bgcolor: '#fff', border: '1px dashed', borderColor: 'divider', fontFamily: 'monospace' }} data-testid="receipt-preview">
      <Stack spacing={0.5} alignItems="center" sx={{ textAlign: 'center' }}>
        {s.showLogo && b.logoUrl && <Box component="img" src={b.logoUrl} alt="logo" sx={{ maxWidth: 160, maxHeight: 80 }} />}
        {s.showCompanyName && <Typography fontWeight={700}>{b.companyName}</Typography>}
        {s.showTagline && has(b.tagline) && <Typography variant="caption" fontStyle="italic">{b.tagline}</Typography>}
        {s.showPhone && has(b.phone) && <Typography variant="caption">Phone: {b.phone}</Typography>}
        {s.showEmail && has(b.email) && <Typography variant="caption">{b.email}</Typography>}
        {s.showAddress && has(b.address) && <Typography variant="caption">{b.address}</Typography>}
        {s.showTable && <Typography variant="caption">Table: 4</Typography>}
        {s.showReceiptId && <Typography variant="caption">Receipt ID: ORD-1700000000000</Typography>}
        {s.showDate && <Typography variant="caption">Date: {new Date(2025, 0, 15, 12, 30).toLocaleString()}</Typography>}
      </Stack>
      <Divider sx={{ my: 1 }} />
      {LINES.map((l, i) => (
        <Row key={l.name} left={`${l.qty} × ${l.name}`} right={formatMoney(FIGURES.lines[i].amount)} />
      ))}
      <Divider sx={{ my: 1 }} />
      {s.showSubtotal && <Row left="Subtotal" right={formatMoney(SUBTOTAL)} />}
      {s.showTax && <Row left={vatLabel()} right={formatMoney(TAX)} />}
      <Row left="Total" right={formatMoney(TOTAL)} />
      {s.showPaymentMethod && <Row left="Payment method" right="Cash" />}
      {s.showPaidAmount && <Row left="Amount paid" right={formatMoney(PAID)} />}
      {s.showChange && <Row left="Change" right={formatMoney(roundMoney(PAID - TOTAL))} />}
      {s.showQrCode && (
        <Box sx={{ textAlign: 'center', mt: 1 }}>
          <QrCode2Rounded sx={{ fontSize: 64 }} />
        </Box>
      )}
      {s.showFooterMessage && (
        <Typography variant="caption" component="div" textAlign="center" sx={{ mt: 1 }}>
          {b.footerText}
        </Typography>
      )}
    </Box>
  );
}
