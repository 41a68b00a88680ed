// The reports page's side card: the stock snapshot on the inventory tab,
// the best sellers of the period on the others.
import Card from '@mui/material/Card';
import Chip from '@mui/material/Chip';
import Stack from '@mui/material/Stack';
import Table from '@mui/material/Table';
import TableBody from '@mui/material/TableBody';
import TableCell from '@mui/material/TableCell';
import TableHead from '@mui/material/TableHead';
import TableRow from '@mui/material/TableRow';
import Typography from '@mui/material/Typography';
import { grouped, toNumber } from './money';
import { formatMoneyAbs } from '@/platform/formats';
import type { ReportsData } from './reportsFigures';
import { TableFrame } from '@/kit';

function StockSnapshot({ summary }: { summary: ReportsData['summary'] }) {
  const low = toNumber(summary.lowStock);
  const out = toNumber(summary.outOfStock);
  return (
    <Card variant="outlined" sx={{ p: 2, borderRadius: 3, minWidth: 0 }} data-testid="stock-snapshot">
      <Typography variant="h6" sx={{ fontWeight: 700, mb: 1.5 }}>Stock snapshot</Typography>
      <Stack spacing={1.5}>
        <Stack direction="row" justifyContent="space-between"><Typography>Total SKUs</Typography>
          <Typography sx={{ fontWeight: 700 }}>{grouped(summary.inventoryItems)}</Typography></Stack>
        <Stack direction="row" justifyContent="space-between" alignItems="center"><Typography>Low stock</Typography>
          <Chip size="small" label={grouped(low)} color={low > 0 ? 'warning' : 'default'} /></Stack>
        <Stack direction="row" justifyContent="space-between" alignItems="center"><Typography>Out of stock</Typography>
          <Chip size="small" label={grouped(out)} color={out > 0 ? 'error' : 'default'} /></Stack>
      </Stack>
    </Card>
  );
}

function TopProducts({ products, periodLabel }: { products: ReportsData['topProducts']; periodLabel: string }) {
  return (
    <Card variant="outlined" sx={{ p: 2, borderRadius: 3, minWidth: 0 }} data-testid="top-products">
      <Typography variant="h6" sx={{ fontWeight: 700 }}>Top products</Typography>
      <Typography variant="caption" color="text.secondary">{`By POS revenue · ${periodLabel}`}</Typography>
      {products.length === 0 ? (
        <Typography color="text.secondary" sx={{ mt: 2 }}>No POS sales in this period.</Typography>
      ) : (
        <TableFrame>
          <Table size="small" sx={{ mt: 1 }}>
            <TableHead>
              <TableRow><TableCell>Product</TableCell><TableCell align="right">Qty</TableCell><TableCell align="right">Revenue</TableCell></TableRow>
            </TableHead>
            <TableBody>
              {products.map((p, i) => (
                <TableRow key={`${i}-${p.name}`}>
                  <TableCell sx={{ overflowWrap: 'anywhere' }}>{p.name}</TableCell>
                  <TableCell align="right">{grouped(p.quantity)}</TableCell>
                  <TableCell align="right">{formatMoneyAbs(p.revenue)}</TableCell>
                </TableRow>
              ))}
            </TableBody>
          </Table>
        </TableFrame>
      )}
    </Card>
  );
}

export function SideCard({ inventoryTab, figures, periodLabel }: { inventoryTab: boolean; figures: ReportsData; periodLabel: string }) {
  return inventoryTab ? <StockSnapshot summary={figures.summary} /> : <TopProducts products={figures.topProducts} periodLabel={periodLabel} />;
}
