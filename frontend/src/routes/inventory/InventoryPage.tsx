// The stock page: figures and the low-stock alert over six tabs.
import { useCallback, useEffect, useState } from "react";
import { Alert, AlertTitle, Badge, Box, Chip, Link, Paper, Stack, Tab, Tabs, Typography } from "@mui/material";
import { getAllInventoryItems } from "@/platform/services/inventory";
import { DashboardTab } from "@/components/inventory/DashboardTab";
import { formatWholeMoney } from "@/platform/formats";
import { MovementsTab } from "@/components/inventory/MovementsTab";
import { ProductsTab } from "@/components/inventory/ProductsTab";
import { SuppliersTab } from "@/components/inventory/SuppliersTab";
import { OrdersTab } from "@/components/inventory/OrdersTab";
import { AnalyticsTab } from "@/components/inventory/AnalyticsTab";
import { stockFigures, type Item } from "@/components/inventory/stock";
import { useNotice, attention, TabStrip } from "@/kit";
import { rowsOf } from "@/platform/bridge/replies";

const TABS = ["Dashboard", "Products", "Movements", "Suppliers", "Orders", "Analytics"] as const;

export default function InventoryPage() {
  const [items, setItems] = useState<Item[]>([]);
  const [tab, setTab] = useState(0);
  const notice = useNotice({ duration: 3000, testId: 'page-note' });
  const note = { show: notice.notify, element: notice.element };
  const refresh = useCallback(() => {
    getAllInventoryItems()
      .then((r) => setItems(rowsOf(r)))
      .catch(() => {});
  }, []);
  useEffect(refresh, [refresh]);
  const f = stockFigures(items);
  const names = f.low.slice(0, 5).map((i) => String(i.name ?? ""));
  const more = f.low.length > 5 ? ` · +${f.low.length - 5} more` : "";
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
          {f.low.length > 0 && <Chip color="warning" label={`${f.low.length} need reorder`} />}
        </Stack>
      </Stack>
      <Box sx={{ display: "grid", gap: 1.5, gridTemplateColumns: { xs: "1fr 1fr", md: "repeat(4, 1fr)" } }}>
        {[
          ["Total SKUs", String(f.total)],
          ["In stock", String(f.inStock)],
          ["Low stock", String(f.low.length)],
          ["Stock value", `$${Math.round(f.value).toLocaleString()}`],
        ].map(([t, v]) => (
          <Paper key={t} variant="outlined" sx={{ p: 1.5 }} data-testid={`figure-${t}`}>
            <Typography variant="body2" color="text.secondary">
              {t}
            </Typography>
            <Typography
              variant="h5"
              sx={t === "Low stock" && f.low.length ? { animation: attention("pulse", 1.6), "@keyframes pulse": { "50%": { opacity: 0.5 } } } : undefined}
            >
              {v}
            </Typography>
          </Paper>
        ))}
      </Box>
      {(f.low.length > 0 || f.out > 0) && (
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
              t === "Products" && f.low.length ? (
                <Badge color="warning" badgeContent={f.low.length}>
                  <Box sx={{ pr: 1.5 }}>{t}</Box>
                </Badge>
              ) : (
                t
              )
            }
          />
        ))}
      </TabStrip>
      {tab === 0 && <DashboardTab />}
      {tab === 1 && <ProductsTab onChanged={refresh} show={note.show} />}
      {tab === 2 && <MovementsTab show={note.show} onChanged={refresh} />}
      {tab === 3 && <SuppliersTab show={note.show} />}
      {tab === 4 && <OrdersTab />}
      {tab === 5 && <AnalyticsTab />}
      {note.element}
    </Stack>
  );
}
