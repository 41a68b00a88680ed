// "Analytics": stock value, sales and movements over a chosen period.
import { FilterSelect } from "@/kit";
import { startTransition, useEffect, useState } from "react";
import { Box, Chip, CircularProgress, Paper, Stack, Typography } from "@mui/material";
import { BarChart, LineChart, PieChart } from "@mui/x-charts";
import { getAllInventoryItems, getStockMovements } from "@/platform/services/inventory";
import { getPOSOrders } from "@/platform/services/pos";
import { formatWholeMoney } from "@/platform/formats";
import { dailySeries, salesOfPeriod, stockBands, stockByCategory, topSellers } from "./analytics";
import { isLow, stockFigures, type Item } from "./stock";
import { countOf } from "@/platform/formats";
import { rowsOf } from "@/platform/bridge/replies";

const PERIODS = { 7: "Last 7 days", 30: "Last 30 days", 90: "Last 90 days", 0: "All time" } as const;

function Card({ title, hint, children }: { title: string; hint: string; children: React.ReactNode }) {
  return (
    <Paper variant="outlined" sx={{ p: 2, minWidth: 0 }}>
      <Typography variant="subtitle1">{title}</Typography>
      <Typography variant="caption" color="text.secondary">
        {hint}
      </Typography>
      {children}
    </Paper>
  );
}

export function AnalyticsTab() {
  const [days, setDays] = useState(30);
  const [data, setData] = useState<{ items: Item[]; orders: Item[]; moves: Item[] } | null>(null);
  useEffect(() => {
    setData(null);
    Promise.all([getAllInventoryItems(), getPOSOrders(200), getStockMovements({})])
      .then(([i, o, m]) => startTransition(() => setData({ items: rowsOf(i), orders: rowsOf(o), moves: rowsOf(m) })))
      .catch((err) => {
        console.error("Error fetching analytics data:", err);
        setData({ items: [], orders: [], moves: [] });
      });
  }, [days]);
  if (!data)
    return (
      <Stack direction="row" spacing={1} alignItems="center">
        <CircularProgress size={20} />
        <Typography>Analyzing your inventory data…</Typography>
      </Stack>
    );
  const f = stockFigures(data.items);
  const orders = salesOfPeriod(data.orders, days);
  const done = orders.filter((o) => o.status === "completed");
  const sales = done.reduce((n, o) => n + (Number(o.total) || 0), 0);
  const trend = dailySeries(done, (o) => ({ a: Number(o.total) || 0, b: 0 }));
  const moves = dailySeries(data.moves, (m) => ({
    a: m.type === "IN" ? Number(m.quantity) || 0 : 0,
    b: m.type === "OUT" ? Number(m.quantity) || 0 : 0,
  }));
  const bands = stockBands(data.items);
  const cats = stockByCategory(data.items);
  const top = topSellers(done);
  return (
    <Stack spacing={2}>
      <Stack direction={{ xs: "column", md: "row" }} spacing={1} alignItems={{ md: "center" }}>
        <Box sx={{ flex: 1 }}>
          <Typography variant="h6">Analytics</Typography>
          <Typography variant="body2" color="text.secondary">
            Inventory performance, sales trends, and stock movement insights
          </Typography>
        </Box>
        <Chip label={formatWholeMoney(f.value)} />
        <Chip label={countOf(orders.length, "order")} />
        {data.items.filter(isLow).length > 0 && <Chip color="warning" label={`${data.items.filter(isLow).length} low stock`} />}
        <FilterSelect label="Period" value={days} onChange={setDays} options={Object.entries(PERIODS).map(([k, v]) => [Number(k), v] as const)} />
      </Stack>
      <Box sx={{ display: "grid", gap: 1.5, gridTemplateColumns: "repeat(auto-fill, minmax(180px, 1fr))" }}>
        {[
          ["Total Stock Value", formatWholeMoney(f.value)],
          ["Total Sales", formatWholeMoney(sales)],
          ["Total Orders", String(orders.length)],
          ["Avg Order Value", formatWholeMoney(orders.length ? sales / orders.length : 0)],
          ["Total Items", String(data.items.length)],
          ["Low Stock Alerts", String(f.low.length)],
        ].map(([t, v]) => (
          <Paper key={t} variant="outlined" sx={{ p: 1.5 }}>
            <Typography variant="body2" color="text.secondary">
              {t}
            </Typography>
            <Typography variant="h6">{v}</Typography>
          </Paper>
        ))}
      </Box>
      <Box sx={{ display: "grid", gap: 2, gridTemplateColumns: { xs: "1fr", md: "1fr 1fr" } }}>
        <Card title="Sales Trend" hint="Daily sales and order volume over time">
          <LineChart height={240} xAxis={[{ scaleType: "point", data: trend.labels }]} series={[{ data: trend.a, area: true, label: "Sales" }]} />
        </Card>
        <Card title="Stock Value Distribution" hint="Items grouped by stock value ranges">
          <PieChart height={240} series={[{ data: bands.map((b, i) => ({ id: i, value: b.count, label: b.label })) }]} />
        </Card>
        <Card title="Stock by Category" hint="Total stock quantity per category">
          <BarChart height={240} xAxis={[{ scaleType: "band", data: cats.map((c) => c.name) }]} series={[{ data: cats.map((c) => c.quantity), label: "Quantity" }]} />
        </Card>
        <Card title="Stock Movements" hint="Daily stock in vs stock out trends">
          <LineChart
            height={240}
            xAxis={[{ scaleType: "point", data: moves.labels }]}
            series={[
              { data: moves.a, label: "Stock In" },
              { data: moves.b, label: "Stock Out" },
            ]}
          />
        </Card>
      </Box>
      <Card title="Top Selling Items" hint="Best performing products by revenue">
        {top.length === 0 ? (
          <Typography sx={{ mt: 1 }}>No sales data available for the selected time range</Typography>
        ) : (
          top.map((t, i) => (
            <Stack key={t.key} direction="row" spacing={1} sx={{ mt: 1 }}>
              <Typography sx={{ width: 24 }}>{i + 1}</Typography>
              <Typography sx={{ flex: 1 }}>{t.name}</Typography>
              <Typography color="text.secondary">{t.quantity} units sold</Typography>
              <Typography fontWeight={700}>{formatWholeMoney(t.revenue)}</Typography>
            </Stack>
          ))
        )}
      </Card>
    </Stack>
  );
}
