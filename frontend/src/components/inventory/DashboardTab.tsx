// "Overview": figures, low-stock alerts and the newest items.
import { Meter } from '@/kit';
import { formatMoney, formatWholeMoney } from '@/platform/formats';
import { useEffect, useState } from "react";
import { Box, Chip, CircularProgress, Paper, Stack, Typography } from "@mui/material";
import type { ItemFigures } from "@/platform/services/inventory";
import { getMenuItemsPage, getPOSOrders } from "@/platform/services/pos";
import { priceOf, qtyOf, type Item } from "./stock";
import { rowsOf } from "@/platform/bridge/replies";


function Figure({ title, value, mark }: { title: string; value: string; mark?: string }) {
  return (
    <Paper variant="outlined" sx={{ p: 1.5 }}>
      <Stack direction="row" justifyContent="space-between">
        <Typography variant="body2" color="text.secondary">
          {title}
        </Typography>
        {mark && <Chip size="small" color="warning" label={mark} />}
      </Stack>
      <Typography variant="h5">{value}</Typography>
    </Paper>
  );
}

/** The stock figures come from the page, which reads them over every item. */
export function DashboardTab({ figures: f }: { figures: ItemFigures | null }) {
  const [data, setData] = useState<{ orders: Item[]; menu: number } | null>(null);
  useEffect(() => {
    Promise.all([getPOSOrders(100), getMenuItemsPage(0, 1)])
      .then(([o, m]) => setData({ orders: rowsOf(o), menu: m.success && m.data ? m.data.total : 0 }))
      .catch((err) => {
        console.error("Error fetching dashboard data:", err);
        setData({ orders: [], menu: 0 });
      });
  }, []);
  if (!data || !f) return <CircularProgress />;
  const { orders, menu } = data;
  const avg = f.averagePrice;
  const sales = orders.filter((o) => (o.status ?? "completed") === "completed").reduce((s, o) => s + (Number(o.total) || 0), 0);
  const lowList = f.lowest as Item[];
  const recent = f.newest as Item[];
  return (
    <Stack spacing={2}>
      <Stack direction="row" spacing={1} alignItems="center" flexWrap="wrap" useFlexGap>
        <Box sx={{ flex: 1 }}>
          <Typography variant="h6">Overview</Typography>
          <Typography variant="body2" color="text.secondary">
            Quick snapshot of inventory health and recent activity
          </Typography>
        </Box>
        <Chip label={`${f.items} products`} />
        <Chip label={formatWholeMoney(f.value)} />
        {f.low > 0 && <Chip color="warning" label={`${f.low} low stock`} />}
        {f.out > 0 && <Chip color="error" label={`${f.out} out`} />}
      </Stack>
      <Box sx={{ display: "grid", gap: 1.5, gridTemplateColumns: "repeat(auto-fill, minmax(200px, 1fr))" }}>
        <Figure title="Total Products" value={String(f.items)} />
        <Figure title="Stock Value" value={formatWholeMoney(f.value)} />
        <Figure title="Low Stock Alerts" value={String(f.low)} mark={f.low ? "Action" : undefined} />
        <Figure title="Total Quantity" value={f.quantity.toLocaleString("en-US")} />
        <Figure title="Out of Stock" value={String(f.out)} mark={f.out ? "Critical" : undefined} />
        <Figure title="Average Price" value={formatWholeMoney(avg)} />
        <Figure title="Items in POS" value={String(menu)} />
        <Figure title="Total Sales" value={formatWholeMoney(sales)} />
      </Box>
      <Box sx={{ display: "grid", gap: 2, gridTemplateColumns: { xs: "1fr", md: "1fr 1fr" } }}>
        <Paper variant="outlined" sx={{ p: 2 }}>
          <Typography variant="subtitle1">Low Stock Alerts</Typography>
          <Typography variant="body2" color="text.secondary">
            Items that need restocking
          </Typography>
          {lowList.length === 0 ? (
            <Typography sx={{ mt: 1 }}>All items are well stocked!</Typography>
          ) : (
            lowList.map((i, n) => (
              <Box key={n} sx={{ mt: 1 }}>
                <Typography variant="body2">
                  {String(i.name ?? "")} — {qtyOf(i)} / {String(i.reorderLevel)} units
                  {i.location ? ` · ${String(i.location)}` : ""}
                </Typography>
                <Meter label={`Stock of ${String(i.name ?? 'the item')} against its reorder level`} color="warning" value={(100 * qtyOf(i)) / Number(i.reorderLevel)} />
              </Box>
            ))
          )}
        </Paper>
        <Paper variant="outlined" sx={{ p: 2 }}>
          <Typography variant="subtitle1">Recent Items</Typography>
          <Typography variant="body2" color="text.secondary">
            Latest inventory additions
          </Typography>
          {recent.length === 0 ? (
            <Typography sx={{ mt: 1 }}>No recent items</Typography>
          ) : (
            recent.map((i, n) => (
              <Typography key={n} variant="body2" sx={{ mt: 1 }}>
                <b>{String(i.name ?? "")}</b> · Qty: {qtyOf(i)}
                {priceOf(i) > 0 ? ` · Price: ${formatMoney(priceOf(i))}` : ""}
                {i.sku ? ` · SKU: ${String(i.sku)}` : ""}
              </Typography>
            ))
          )}
        </Paper>
      </Box>
    </Stack>
  );
}
