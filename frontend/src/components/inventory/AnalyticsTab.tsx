// "Analytics": stock value, sales and movements over a chosen period, worked
// out on the back end over every item, sale and movement.
import { FilterSelect } from "@/kit";
import { startTransition, useEffect, useState } from "react";
import { Box, Chip, CircularProgress, Paper, Stack, Typography } from "@mui/material";
import { BarChart, LineChart, PieChart } from "@mui/x-charts";
import { getInventoryAnalytics, type InventoryAnalytics } from "@/platform/services/inventory";
import { anyErrorText, countOf, formatWholeMoney } from "@/platform/formats";
import { LoadError } from "@/kit";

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

const BAND_NAMES = ["$0-$50", "$50-$100", "$100-$200", "$200-$500", "$500+"];
const dayLabel = (day: string) => new Date(`${day}T00:00:00Z`).toLocaleDateString("en-US", { month: "short", day: "numeric", timeZone: "UTC" });

export function AnalyticsTab() {
  const [days, setDays] = useState(30);
  const [data, setData] = useState<InventoryAnalytics | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [attempt, setAttempt] = useState(0);
  useEffect(() => {
    let live = true;
    setData(null);
    setError(null);
    getInventoryAnalytics(days)
      .then((r) => {
        if (!live) return;
        if (r.success && r.data) startTransition(() => setData(r.data as InventoryAnalytics));
        else setError(r.error ?? "The reply was not understood");
      })
      .catch((err) => live && setError(anyErrorText(err)));
    return () => {
      live = false;
    };
  }, [days, attempt]);
  if (error) return <LoadError context="Could not load the analytics:" error={error} onRetry={() => setAttempt((n) => n + 1)} />;
  if (!data)
    return (
      <Stack direction="row" spacing={1} alignItems="center">
        <CircularProgress size={20} />
        <Typography>Analyzing your inventory data…</Typography>
      </Stack>
    );
  const f = data.figures;
  const trend = { labels: data.trend.days.map(dayLabel), a: data.trend.a };
  const moves = { labels: data.movements.days.map(dayLabel), a: data.movements.a, b: data.movements.b };
  const shares = data.bands.map((count, i) => ({ label: `${BAND_NAMES[i]} ${Math.round((100 * count) / (f.items || 1))}%`, count }));
  const cats = data.categories;
  const top = data.top;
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
        <Chip label={countOf(f.orders, "order")} />
        {f.low > 0 && <Chip color="warning" label={`${f.low} low stock`} />}
        <FilterSelect label="Period" value={days} onChange={setDays} options={Object.entries(PERIODS).map(([k, v]) => [Number(k), v] as const)} />
      </Stack>
      <Box sx={{ display: "grid", gap: 1.5, gridTemplateColumns: "repeat(auto-fill, minmax(180px, 1fr))" }}>
        {[
          ["Total Stock Value", formatWholeMoney(f.value)],
          ["Total Sales", formatWholeMoney(f.sales)],
          ["Total Orders", String(f.orders)],
          ["Avg Order Value", formatWholeMoney(f.orders ? f.sales / f.orders : 0)],
          ["Total Items", String(f.items)],
          ["Low Stock Alerts", String(f.low)],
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
          <PieChart height={240} series={[{ data: shares.map((b, i) => ({ id: i, value: b.count, label: b.label })) }]} />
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
