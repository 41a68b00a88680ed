// "Orders": purchase orders and till sales together, read-only.
import { useEffect, useMemo, useState } from "react";
import { Alert, Box, Button, Chip, CircularProgress, Paper, Stack, TextField, Typography } from "@mui/material";
import { downloadCsv, todayUtc } from "@/platform/files";
import { getPurchaseOrdersForCurrentOrg } from "@/platform/services/purchaseOrders";
import { getPOSOrders } from "@/platform/services/pos";
import { formatWholeMoney, localeText } from "@/platform/formats";
import { STATUS_LABELS, orderRows, ordersCsv, type OrderRow } from "./orderRows";
import { rowsOf } from "@/platform/bridge/replies";
import { usePaging, Meter, FilterSelect } from "@/kit";

const when = (iso: string) => {
  const d = new Date(iso);
  return Number.isNaN(d.getTime()) ? "N/A" : localeText(d, "en-US", { month: "short", day: "numeric", hour: "2-digit", minute: "2-digit" });
};

export function OrdersTab() {
  const [rows, setRows] = useState<OrderRow[] | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [search, setSearch] = useState("");
  const [status, setStatus] = useState("all");
  const [type, setType] = useState("all");
  async function load() {
    setRows(null);
    setError(null);
    try {
      const [p, s] = await Promise.all([getPurchaseOrdersForCurrentOrg(80), getPOSOrders(120)]);
      const failed = [p, s].find((r) => !r?.success);
      if (failed) setError(failed.error || "Unable to load orders.");
      setRows(orderRows(rowsOf(p), rowsOf(s)));
    } catch (err) {
      console.error("Error loading orders:", err);
      setError("Something went wrong while loading orders.");
      setRows([]);
    }
  }
  useEffect(() => {
    void load();
  }, []);
  const shown = useMemo(() => {
    const q = search.trim().toLowerCase();
    return (rows ?? []).filter(
      (r) =>
        (status === "all" || r.status === status) &&
        (type === "all" || r.type === type) &&
        (!q || r.partner.toLowerCase().includes(q) || r.reference.toLowerCase().includes(q)),
    );
  }, [rows, search, status, type]);
  const page = usePaging(shown, { resetKey: `${search}|${status}|${type}` });
  if (!rows)
    return (
      <Stack direction="row" spacing={1} alignItems="center">
        <CircularProgress size={20} />
        <Typography>Gathering the latest orders…</Typography>
      </Stack>
    );
  const purchases = rows.filter((r) => r.type === "purchase");
  const sales = rows.filter((r) => r.type === "sales");
  const pending = purchases.filter((r) => r.status === "draft" || r.status === "sent").length;
  const approved = purchases.filter((r) => r.status === "approved").length;
  const completed = sales.filter((r) => r.status === "completed").length;
  return (
    <Stack spacing={2}>
      <Stack direction={{ xs: "column", md: "row" }} spacing={1} alignItems={{ md: "center" }}>
        <Box sx={{ flex: 1 }}>
          <Typography variant="h6">Orders</Typography>
          <Typography variant="body2" color="text.secondary">
            Purchase orders and POS sales in one view
          </Typography>
        </Box>
        <Stack direction="row" spacing={1} flexWrap="wrap" useFlexGap>
          <Chip label={`${formatWholeMoney(purchases.reduce((n, r) => n + r.total, 0))} purchases`} />
          <Chip label={`${formatWholeMoney(sales.reduce((n, r) => n + r.total, 0))} sales`} />
          <Chip label={`${pending} pending`} />
          <Button variant="outlined" disabled={!shown.length} onClick={() => downloadCsv(ordersCsv(shown), `orders-${todayUtc()}.csv`, "text/csv")}>
            Export CSV
          </Button>
          <Button variant="outlined" onClick={() => void load()}>
            Refresh
          </Button>
        </Stack>
      </Stack>
      {error && <Alert severity="error">{error}</Alert>}
      <Stack direction={{ xs: "column", sm: "row" }} spacing={1}>
        <TextField size="small" placeholder="Search vendor, customer, or reference…" value={search} onChange={(e) => setSearch(e.target.value)} sx={{ flex: 1 }} />
        <FilterSelect label="Status" value={status} onChange={setStatus} options={[["all", "All statuses"], ...Object.entries(STATUS_LABELS)]} />
        <FilterSelect label="Order type" value={type} onChange={setType}
          options={[["all", "All order types"], ["purchase", "Purchase orders"], ["sales", "POS sales"]]} />
      </Stack>
      <Box sx={{ display: "grid", gap: 2, gridTemplateColumns: { xs: "1fr", lg: "2fr 1fr" } }}>
        <Stack spacing={1}>
          {shown.length === 0 ? (
            <Box sx={{ textAlign: "center", py: 4 }}>
              <Typography variant="h6">No orders match your filters</Typography>
              <Typography color="text.secondary">
                Try changing the status or order type filters, or record a new purchase order to kick things off.
              </Typography>
            </Box>
          ) : (
            page.shown.map((r) => (
              <Paper key={`${r.type}-${r.id}`} variant="outlined" sx={{ p: 1.5 }}>
                <Stack direction="row" spacing={1} alignItems="center" flexWrap="wrap" useFlexGap>
                  <Chip size="small" label={r.type === "purchase" ? "Purchase" : "POS Sale"} />
                  <Typography fontWeight={700}>{r.partner}</Typography>
                  <Typography color="text.secondary">{r.reference}</Typography>
                  <Box sx={{ flex: 1 }} />
                  <Typography fontWeight={700}>{formatWholeMoney(r.total)}</Typography>
                  <Chip size="small" label={STATUS_LABELS[r.status] ?? r.status} />
                </Stack>
                <Typography variant="body2" color="text.secondary">
                  Items / Lines {r.itemsCount || (r.type === "purchase" ? r.extra : 0)} tracked items · Last activity {when(r.date)}
                  {r.type === "sales" && r.extra ? ` · Payment method ${r.extra}` : ""}
                </Typography>
              </Paper>
            ))
          )}
          {page.pager}
        </Stack>
        <Stack spacing={2}>
          <Paper variant="outlined" sx={{ p: 2 }}>
            <Typography variant="subtitle1">Recent activity</Typography>
            <Typography variant="caption" color="text.secondary">
              Based on the latest purchase and POS events
            </Typography>
            {shown.slice(0, 6).map((r) => (
              <Box key={`${r.type}-${r.id}-recent`} sx={{ mt: 1 }}>
                <Typography variant="body2">
                  {r.partner} — {formatWholeMoney(r.total)}
                </Typography>
                <Typography variant="caption" color="text.secondary">
                  {r.reference} · {when(r.date)}
                </Typography>
              </Box>
            ))}
          </Paper>
          <Paper variant="outlined" sx={{ p: 2 }}>
            <Typography variant="subtitle1">Fulfilment health</Typography>
            <Typography variant="body2">
              {completed} POS orders completed · {approved} POs approved
            </Typography>
            <Meter label="POS orders completed" value={(completed / Math.max(1, sales.length)) * 100} sx={{ my: 1 }} />
            <Typography variant="body2">Pending approvals {pending}</Typography>
            <Typography variant="body2">Completed sales {completed}</Typography>
          </Paper>
        </Stack>
      </Box>
    </Stack>
  );
}
