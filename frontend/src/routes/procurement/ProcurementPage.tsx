// Purchase orders, supplier spend and approvals.
import { useCallback, useEffect, useMemo, useState } from "react";
import {
  Box,
  Button,
  Chip,
  Dialog,
  DialogActions,
  DialogContent,
  DialogTitle,
  MenuItem,
  Paper,
  Stack,
  Tab,
  Table,
  TableBody,
  TableCell,
  TableRow,
  Tabs,
  TextField,
  Typography,
} from "@mui/material";
import { BarChart, PieChart } from "@mui/x-charts";
import { useAuth } from "@/platform/session";
import { downloadCsv, todayUtc } from "@/platform/files";
import { getSuppliersPage } from "@/platform/services/inventory";
import {
  approvePurchaseOrder,
  createPurchaseOrder,
  deletePurchaseOrder,
  getPurchaseOrdersForCurrentOrg,
  updatePurchaseOrder,
} from "@/platform/services/purchaseOrders";
import { PoForm, type PoFormValue } from "@/components/procurement/PoForm";
import { freshLine, linesTotal, poCsv, poDate, poLines, poNumber, poStatus, spendByVendor, type Doc } from "@/components/procurement/orders";
import { formatMoney } from "@/platform/formats";
import { NoticeSnackbar, FigureTiles, PageHead, Spinner, type PageNote, noteMessage, TableFrame, HeadRow, usePaging, useServerPaging, TabStrip } from "@/kit";
import { rowsOf, errorOf } from "@/platform/bridge/replies";

const STATUSES = ["draft", "sent", "approved", "received", "cancelled"] as const;
const COLORS: Record<string, "success" | "warning" | "info" | "secondary" | "error"> = {
  approved: "success",
  sent: "warning",
  draft: "info",
  received: "secondary",
  cancelled: "error",
};
const cap = (s: string) => s.charAt(0).toUpperCase() + s.slice(1);

export default function ProcurementPage() {
  const { user } = useAuth();
  const companyId = typeof user?.publicMetadata?.companyId === "string" ? user.publicMetadata.companyId : "";
  const [orders, setOrders] = useState<Doc[]>([]);
  const [loading, setLoading] = useState(true);
  const [tab, setTab] = useState(0);
  const [search, setSearch] = useState("");
  const [status, setStatus] = useState("all");
  const [form, setForm] = useState<PoFormValue | null>(null);
  const [view, setView] = useState<Doc | null>(null);
  const [note, setNote] = useState<PageNote | null>(null);

  // The suppliers a page at a time, with the count of all of them.
  const supplierPage = useServerPaging(useCallback((page: number, size: number) => getSuppliersPage("", page, size), []), { testId: "suppliers-pager" });
  const supplierCount = supplierPage.data?.total ?? 0;
  const suppliers = (supplierPage.data?.rows ?? []) as Doc[];
  const load = useCallback(async () => {
    if (!companyId) {
      setLoading(false);
      return;
    }
    setLoading(true);
    try {
      setOrders(rowsOf(await getPurchaseOrdersForCurrentOrg(200)));
    } catch {
      setNote({ ok: false, text: "Failed to load procurement data" });
    } finally {
      setLoading(false);
    }
  }, [companyId]);
  useEffect(() => {
    void load();
  }, [load]);

  const shown = useMemo(() => {
    const q = search.trim().toLowerCase();
    return orders.filter(
      (po) =>
        (status === "all" || poStatus(po) === status) &&
        (!q ||
          String(po.vendor ?? "").toLowerCase().includes(q) ||
          poNumber(po).toLowerCase().includes(q) ||
          poLines(po).some((l) => String(l.description ?? "").toLowerCase().includes(q))),
    );
  }, [orders, search, status]);
  const orderPage = usePaging(shown, { resetKey: `${search}|${status}` });
  const count = (s: string) => orders.filter((po) => poStatus(po) === s).length;
  const spend = orders.filter((po) => poStatus(po) !== "cancelled").reduce((n, po) => n + (Number(po.total) || 0), 0);
  const vendors = spendByVendor(orders);

  async function save() {
    if (!form) return;
    if (!companyId || !form.vendor.trim() || !form.lines.length) return setNote({ ok: false, text: "Vendor and at least one line are required" });
    const total = linesTotal(form.lines);
    const r = form.editing
      ? await updatePurchaseOrder(poNumber(form.editing), { vendor: form.vendor, ...(form.vendorId ? { vendorId: form.vendorId } : {}), lines: form.lines, total })
      : await createPurchaseOrder({
          orgId: companyId,
          vendor: form.vendor,
          ...(form.vendorId ? { vendorId: form.vendorId } : {}),
          lines: form.lines,
          total,
          status: "draft",
          requestedBy: user?.id,
        });
    if (!r?.success) return setNote({ ok: false, text: errorOf(r, "Save failed") });
    setNote({ ok: true, text: form.editing ? "Purchase order updated" : "Purchase order created" });
    setForm(null);
    void load();
  }
  async function act(po: Doc, kind: "approve" | "delete") {
    try {
      const r = kind === "approve" ? await approvePurchaseOrder(poNumber(po), user?.id ?? "") : await deletePurchaseOrder(poNumber(po));
      const ok = !!r?.success;
      setNote({ ok, text: ok ? (kind === "approve" ? "Purchase order approved" : "Purchase order deleted") : kind === "approve" ? "Approval failed" : "Delete failed" });
      if (ok) void load();
    } catch {
      setNote({ ok: false, text: kind === "approve" ? "Approval failed" : "Delete failed" });
    }
  }

  if (loading) return <Spinner />;
  const pie = (["draft", "sent", "approved", "received"] as const).filter((s) => count(s) > 0).map((s, i) => ({ id: i, value: count(s), label: cap(s) }));
  return (
    <Stack spacing={2} sx={{ minWidth: 0 }}>
      <PageHead
        overline="Supply chain"
        title="Procurement"
        line="Purchase orders, supplier spend, and approvals from your organisation data."
        actions={
          <Stack direction="row" spacing={1}>
            <Button variant="outlined" onClick={() => downloadCsv(poCsv(shown), `purchase-orders-${todayUtc()}.csv`, "text/csv")}>
              Export CSV
            </Button>
            <Button variant="outlined" onClick={() => void load()}>
              Refresh
            </Button>
            <Button variant="contained" onClick={() => setForm({ vendor: "", vendorId: "", lines: [freshLine()], editing: null })}>
              New PO
            </Button>
          </Stack>
        }
      />
      <FigureTiles
        tiles={[
          ["Purchase orders", String(orders.length), ""],
          ["Total spend", formatMoney(spend), ""],
          ["Pending", String(count("draft") + count("sent")), `${count("draft")} draft · ${count("sent")} sent`],
          ["Approved", String(count("approved")), `${count("received")} received`],
          ["Suppliers", String(supplierCount), ""],
        ]}
      />
      <TabStrip value={tab} onChange={(v: number) => setTab(v)}>
        <Tab label="Overview" />
        <Tab label={`Orders (${orders.length})`} />
        <Tab label={`Suppliers (${supplierCount})`} />
      </TabStrip>
      {tab === 0 && (
        <Box sx={{ display: "grid", gap: 2, gridTemplateColumns: { xs: "1fr", md: "1fr 1fr" } }}>
          <Paper variant="outlined" sx={{ p: 2, minWidth: 0 }}>
            <Typography variant="subtitle1">Orders by status</Typography>
            {pie.length ? <PieChart height={240} series={[{ data: pie, innerRadius: 50 }]} /> : <Typography>No purchase orders yet.</Typography>}
          </Paper>
          <Paper variant="outlined" sx={{ p: 2, minWidth: 0 }}>
            <Typography variant="subtitle1">Spend by vendor</Typography>
            {vendors.length ? (
              <BarChart height={240} hideLegend xAxis={[{ scaleType: "band", data: vendors.map((v) => v.vendor) }]} series={[{ data: vendors.map((v) => v.total), valueFormatter: (v) => formatMoney(v ?? 0) }]} />
            ) : (
              <Typography>No vendor spend recorded.</Typography>
            )}
          </Paper>
        </Box>
      )}
      {tab === 1 && (
        <Stack spacing={1}>
          <Stack direction={{ xs: "column", sm: "row" }} spacing={1}>
            <TextField size="small" placeholder="Search vendor or item…" value={search} onChange={(e) => setSearch(e.target.value)} sx={{ flex: 1 }} />
            <TextField size="small" select label="Status" value={status} onChange={(e) => setStatus(e.target.value)} sx={{ minWidth: 140 }}>
              <MenuItem value="all">All</MenuItem>
              {STATUSES.map((s) => (
                <MenuItem key={s} value={s}>
                  {cap(s)}
                </MenuItem>
              ))}
            </TextField>
          </Stack>
          <TableFrame maxHeight="60vh">
            <Table size="small" stickyHeader>
              <HeadRow cells={["PO", "Vendor", "Items", "Total", "Status", "Date", "Actions"]} nowrap={false} />
              <TableBody>
                {shown.length === 0 ? (
                  <TableRow>
                    <TableCell colSpan={7}>No purchase orders match your filters.</TableCell>
                  </TableRow>
                ) : (
                  orderPage.shown.map((po) => {
                    const st = poStatus(po);
                    return (
                      <TableRow key={poNumber(po)} data-testid="po-row">
                        <TableCell>{poNumber(po).slice(-8)}</TableCell>
                        <TableCell>{String(po.vendor ?? "") || "—"}</TableCell>
                        <TableCell>{poLines(po).length}</TableCell>
                        <TableCell>{formatMoney(Number(po.total) || 0)}</TableCell>
                        <TableCell>
                          <Chip size="small" color={COLORS[st]} label={st} />
                        </TableCell>
                        <TableCell>{poDate(po) || "—"}</TableCell>
                        <TableCell sx={{ whiteSpace: "nowrap" }}>
                          <Button size="small" onClick={() => setView(po)}>
                            View
                          </Button>
                          {st === "draft" && (
                            <Button
                              size="small"
                              onClick={() =>
                                setForm({ vendor: String(po.vendor ?? ""), vendorId: String(po.vendorId ?? ""), lines: poLines(po).length ? poLines(po) : [freshLine()], editing: po })
                              }
                            >
                              Edit
                            </Button>
                          )}
                          {(st === "draft" || st === "sent") && user?.id && (
                            <Button size="small" onClick={() => void act(po, "approve")}>
                              Approve
                            </Button>
                          )}
                          {st === "draft" && (
                            <Button size="small" color="error" onClick={() => void act(po, "delete")}>
                              Delete
                            </Button>
                          )}
                        </TableCell>
                      </TableRow>
                    );
                  })
                )}
              </TableBody>
            </Table>
          </TableFrame>
          {orderPage.pager}
        </Stack>
      )}
      {tab === 2 && (
        <TableFrame>
          <Table size="small">
            <HeadRow cells={["Name", "Email", "Phone", "Contact"]} nowrap={false} />
            <TableBody>
              {suppliers.length === 0 ? (
                <TableRow>
                  <TableCell colSpan={4}>No suppliers yet. Add them from the Inventory → Suppliers tab.</TableCell>
                </TableRow>
              ) : (
                suppliers.map((s, i) => (
                  <TableRow key={i}>
                    {[s.name, s.contactEmail, s.contactPhone, s.contactPerson].map((v, j) => (
                      <TableCell key={j}>{typeof v === "string" && v ? v : "—"}</TableCell>
                    ))}
                  </TableRow>
                ))
              )}
            </TableBody>
          </Table>
          {supplierPage.pager}
        </TableFrame>
      )}
      <PoForm value={form} onChange={setForm} onClose={() => setForm(null)} onSave={() => void save()} />
      <Dialog open={!!view} onClose={() => setView(null)} maxWidth="sm" fullWidth>
        <DialogTitle>Purchase order</DialogTitle>
        {view && (
          <DialogContent>
            <Stack direction="row" spacing={1} sx={{ mb: 1 }}>
              <Chip size="small" color={COLORS[poStatus(view)]} label={poStatus(view)} />
              <Chip size="small" label={String(view.vendor ?? "") || "Vendor"} />
            </Stack>
            <Typography variant="body2">
              {poDate(view)} · Total {formatMoney(Number(view.total) || 0)}
            </Typography>
            <TableFrame>
              <Table size="small">
                <HeadRow cells={["Item", "Qty", "Price", "Total"]} nowrap={false} />
                <TableBody>
                  {poLines(view).map((l, i) => (
                    <TableRow key={i}>
                      <TableCell>{String(l.description ?? "")}</TableCell>
                      <TableCell>{l.quantity}</TableCell>
                      <TableCell>{formatMoney(Number(l.unitPrice) || 0)}</TableCell>
                      <TableCell>{formatMoney(Number(l.total) || 0)}</TableCell>
                    </TableRow>
                  ))}
                </TableBody>
              </Table>
            </TableFrame>
          </DialogContent>
        )}
        <DialogActions>
          <Button onClick={() => setView(null)}>Close</Button>
        </DialogActions>
      </Dialog>
      <NoticeSnackbar message={noteMessage(note)} onClose={() => setNote(null)} testId="page-note" />
    </Stack>
  );
}
