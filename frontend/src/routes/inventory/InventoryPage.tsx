// The stock page: figures and the low-stock alert over six tabs.
import { useCallback, useEffect, useState } from "react";
import { Alert, AlertTitle, Badge, Box, Chip, Link, Paper, Stack, Tab, Tabs, Typography } from "@mui/material";
import { getInventoryFigures, type ItemFigures } from "@/platform/services/inventory";
import { formatWholeMoney } from "@/platform/formats";
import { DashboardTab } from "@/components/inventory/DashboardTab";
import { MovementsTab } from "@/components/inventory/MovementsTab";
import { ProductsTab } from "@/components/inventory/ProductsTab";
import { SuppliersTab } from "@/components/inventory/SuppliersTab";
import { OrdersTab } from "@/components/inventory/OrdersTab";
import { AnalyticsTab } from "@/components/inventory/AnalyticsTab";
import { useNotice, attention, TabStrip } from "@/kit";

const TABS = ["Dashboard", "Products", "Movements", "Suppliers", "Orders", "Analytics"] as const;

const NONE: ItemFigures = { items: 0, inStock: 0, low: 0, out: 0, value: 0, quantity: 0, averagePrice: 0, lowest: [], newest: [] };

export default function InventoryPage() {
  // The figures over every item, read again after any change a tab makes.
  const [figures, setFigures] = useState<ItemFigures | null>(null);
  const [tab, setTab] = useState(0);
  const notice = useNotice({ duration: 3000, testId: 'page-note' });
  const note = { show: notice.notify, element: notice.element };
  const refresh = useCallback(() => {
    getInventoryFigures()
      .then((r) => {
        if (r.success && r.data) setFigures(r.data.figures);
      })
      .catch(() => {});
  }, []);
  useEffect(refresh, [refresh]);
  const f = figures ?? NONE;
  const names = f.lowest.map((i) => String(i.name ?? ""));
  const more = f.low > 5 ? ` · +${f.low - 5} more` : "";
  return (
    <Stack spacing={2} sx={{ minWidth: 0 }}>
      <Stack direction={{ xs: "column", md: "row" }} spacing={1} alignItems={{ md: "center" }}>
        <Box sx={{ flex: 1 }}>
          <Typography variant="overline">Stock & supply</Typography>
          <Typography variant="h4" component="h1">
            Inventory
          </Typography>
          <Typography color="text.secondary">
            Products sync to POS automatically. Import/export CSV, track movements, and watch reorder levels.
          </Typography>
        </Box>
        <Stack direction="row" spacing={1}>
          {f.out > 0 && <Chip color="error" label={`${f.out} out of stock`} />}
          {f.low > 0 && <Chip color="warning" label={`${f.low} need reorder`} />}
        </Stack>
      </Stack>
      <Box sx={{ display: "grid", gap: 1.5, gridTemplateColumns: { xs: "1fr 1fr", md: "repeat(4, 1fr)" } }}>
        {[
          ["Total SKUs", String(f.items)],
          ["In stock", String(f.inStock)],
          ["Low stock", String(f.low)],
          ["Stock value", formatWholeMoney(f.value)],
        ].map(([t, v]) => (
          <Paper key={t} variant="outlined" sx={{ p: 1.5 }} data-testid={`figure-${t}`}>
            <Typography variant="body2" color="text.secondary">
              {t}
            </Typography>
            <Typography
              variant="h5"
              sx={t === "Low stock" && f.low ? { animation: attention("pulse", 1.6), "@keyframes pulse": { "50%": { opacity: 0.5 } } } : undefined}
            >
              {v}
            </Typography>
          </Paper>
        ))}
      </Box>
      {(f.low > 0 || f.out > 0) && (
        <Alert
          severity={f.out ? "error" : "warning"}
          action={
            <Link component="button" onClick={() => setTab(1)}>
              Review in Products →
            </Link>
          }
        >
          <AlertTitle>{f.out ? `${f.out} item${f.out === 1 ? "" : "s"} completely out of stock` : "Low stock alert"}</AlertTitle>
          {names.join(" · ")}
          {more}
        </Alert>
      )}
      <TabStrip value={tab} onChange={(v: number) => setTab(v)}>
        {TABS.map((t, i) => (
          <Tab
            key={t}
            value={i}
            label={
              t === "Products" && f.low ? (
                <Badge color="warning" badgeContent={f.low}>
                  <Box sx={{ pr: 1.5 }}>{t}</Box>
                </Badge>
              ) : (
                t
              )
            }
          />
        ))}
      </TabStrip>
      {tab === 0 && <DashboardTab figures={figures} />}
      {tab === 1 && <ProductsTab onChanged={refresh} show={note.show} />}
      {tab === 2 && <MovementsTab show={note.show} onChanged={refresh} />}
      {tab === 3 && <SuppliersTab show={note.show} />}
      {tab === 4 && <OrdersTab />}
      {tab === 5 && <AnalyticsTab />}
      {note.element}
    </Stack>
  );
}
