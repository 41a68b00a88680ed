// "Order History": every order, newest first, a page at a time and searched
// on the back end; PDF reprints, credit notes and the "Fiscalise now" of
// sales the authority has not yet accepted.
import { useCallback, useEffect, useMemo, useState } from "react";
import {
  Alert,
  Box,
  Button,
  Chip,
  CircularProgress,
  Dialog,
  DialogActions,
  DialogContent,
  DialogTitle,
  IconButton,
  Paper,
  Stack,
  TextField,
  Tooltip,
  Typography,
} from "@mui/material";
import { LoadError, PlainWords, SERVICES, useServerPaging } from "@/kit";
import DownloadRounded from "@mui/icons-material/DownloadRounded";
import DeleteOutlineRounded from "@mui/icons-material/DeleteOutlineRounded";
import { downloadReceiptPdf, useReceiptDesign } from "@/components/receipt";
import { formatMoney } from "@/platform/formats";
import { getPOSOrdersPage } from "@/platform/services/pos";
import { fiscalisePosCreditNote } from "@/platform/services/fiscal";
import { idText } from "./catalogue";
import { fiscaliseOrder } from "./checkout";
import { CreditNoteDialog, type CreditDraft } from "./CreditNoteDialog";
import {
  fiscalReceiptId,
  itemCount,
  orderFiscalLines,
  orderKey,
  orderStatus,
  orderTime,
  orderToReceipt,
  receiptToOrder,
  type PosOrderDoc,
} from "./orders";
import { readReceipts } from "./storage";

type Note = { severity: "success" | "warning" | "error"; text: string };

/** The receipt copies kept on this till, shown when the orders cannot be read. */
function localOrders(search: string, status: string): PosOrderDoc[] {
  const q = search.trim().toLowerCase();
  try {
    return readReceipts()
      .map(receiptToOrder)
      .filter((o) => (status === "All" || orderStatus(o) === status) && (!q || orderKey(o).toLowerCase().includes(q)));
  } catch {
    return [];
  }
}

export function HistoryDialog({ open, onClose }: { open: boolean; onClose: () => void }) {
  return (
    <Dialog open={open} onClose={onClose} maxWidth="md" fullWidth>
      {open && <History onClose={onClose} />}
    </Dialog>
  );
}

/** The dialog's content: each opening reads the orders afresh. */
function History({ onClose }: { onClose: () => void }) {
  const { design } = useReceiptDesign();
  const [hidden, setHidden] = useState<Set<string>>(new Set());
  const [search, setSearch] = useState("");
  const [status, setStatus] = useState("All");
  const [busy, setBusy] = useState<string | null>(null);
  const [note, setNote] = useState<Note | null>(null);
  const [credit, setCredit] = useState<CreditDraft | null>(null);
  const [confirmDelete, setConfirmDelete] = useState<string | null>(null);

  const load = useCallback((page: number, size: number) => getPOSOrdersPage(search, status, page, size), [search, status]);
  const paging = useServerPaging(load, { perPage: 25, sizes: [25, 50, 100], resetKey: `${search}|${status}`, testId: "history-pager" });
  const reload = paging.reload;
  // Without the orders the till still shows the receipts it kept.
  const fallback = !paging.data && paging.error !== null;
  const orders = useMemo(
    () => (paging.data ? paging.data.rows : fallback ? localOrders(search, status) : []) as PosOrderDoc[],
    [paging.data, fallback, search, status],
  );
  useEffect(() => {
    if (!note) return;
    const t = setTimeout(() => setNote(null), 6000);
    return () => clearTimeout(t);
  }, [note]);

  const statuses = useMemo(
    () => ["All", ...(paging.data ? paging.data.statuses : [...new Set(orders.map(orderStatus))])],
    [paging.data, orders],
  );
  const shown = useMemo(() => orders.filter((o) => !hidden.has(orderKey(o))), [orders, hidden]);

  async function download(o: PosOrderDoc) {
    try {
      await downloadReceiptPdf(orderToReceipt(o), design);
    } catch (err) {
      console.error(err);
      setNote({ severity: "error", text: "Failed to generate PDF for this receipt." });
    }
  }

  async function fiscaliseNow(o: PosOrderDoc) {
    const id = idText(o._id);
    setBusy(id);
    const f = orderFiscalLines(o);
    const out = await fiscaliseOrder(id, f.lines, f.taxEnabled, f.method, f.total);
    setBusy(null);
    if (out.failed) setNote({ severity: "error", text: out.failed });
    else if (!out.fiscal) setNote({ severity: "warning", text: out.warning || "The sale is still waiting for the authority." });
    else {
      await reload();
      setNote({ severity: "success", text: "Sale fiscalised." });
    }
  }

  async function creditNote(o: PosOrderDoc, reason: string) {
    const id = idText(o._id) || orderKey(o);
    setBusy(id);
    setNote({ severity: "warning", text: "Submitting credit note to ZIMRA…" });
    try {
      const r = await fiscalisePosCreditNote(id, reason.trim() ? reason.trim() : null);
      if (!r?.success) {
        setNote({ severity: "error", text: r?.error || "Failed to issue credit note." });
      } else {
        await reload();
        const code = (r.data as Record<string, unknown> | undefined)?.verificationCode;
        if (r.skipped) setNote({ severity: "warning", text: r.warning || "Refund recorded without a fiscal credit note." });
        else if (typeof code === "string" && code)
          setNote({ severity: "success", text: `Credit note issued. Verification: ${code}` });
        else setNote({ severity: "success", text: "Credit note issued successfully." });
      }
    } catch (err) {
      setNote({ severity: "error", text: err instanceof Error ? err.message : typeof err === "string" ? err : "Credit note failed." });
    } finally {
      setBusy(null);
    }
  }

  const n = paging.data ? paging.data.total - (orders.length - shown.length) : shown.length;
  const loading = paging.loading;
  return (
    <>
      <DialogTitle>
        Order History{" "}
        <Typography component="span" color="text.secondary" data-testid="history-count">
          {loading ? "Loading…" : `${n} ${n === 1 ? "order" : "orders"}`}
        </Typography>
      </DialogTitle>
      <DialogContent>
        <Stack spacing={1.5}>
          {note && (
            <Alert severity={note.severity} data-testid="history-note" sx={{ "& .MuiAlert-message": { minWidth: 0, overflowWrap: "anywhere" } }}>
              {note.severity === "error" ? <PlainWords text={note.text} service={SERVICES.tax} /> : note.text}
            </Alert>
          )}
          <TextField
            size="small"
            placeholder="Search by order ID or table..."
            value={search}
            onChange={(e) => setSearch(e.target.value)}
          />
          <LoadError context="Could not load the orders:" error={paging.error} onRetry={() => void reload()} testId="history-error" />
          {fallback && (
            <Typography variant="body2" color="text.secondary">
              Showing the receipts kept on this till.
            </Typography>
          )}
          <Stack direction="row" gap={1} flexWrap="wrap">
            {statuses.map((s) => (
              <Chip key={s} label={s} color={s === status ? "primary" : "default"} onClick={() => setStatus(s)} />
            ))}
          </Stack>
          {loading ? (
            <Stack alignItems="center" spacing={1} sx={{ py: 3 }} data-testid="history-loading">
              <CircularProgress />
              <Typography color="text.secondary">Loading…</Typography>
            </Stack>
          ) : shown.length === 0 ? (
            <Typography color="text.secondary">
              {(paging.data ? paging.data.all : orders.length) > 0 ? "No orders match your search." : "No orders yet."}
            </Typography>
          ) : (
            <Box sx={{ maxHeight: "60vh", overflow: "auto" }} data-testid="history-orders">
              {shown.map((o) => {
                const id = idText(o._id) || orderKey(o);
                const st = orderStatus(o);
                const count = itemCount(o);
                const fiscalId = fiscalReceiptId(o);
                const pending = st === "completed" && !o.fiscal && o.fiscalPending === true;
                const creditLater = st === "refunded" && o.refundedWithoutFiscalCreditNote === true && !!fiscalId;
                return (
                  <Paper key={id} variant="outlined" sx={{ p: 1.5, mb: 1 }} data-testid="history-order">
                    <Stack direction={{ xs: "column", sm: "row" }} spacing={1} alignItems={{ sm: "center" }}>
                      <Box sx={{ flex: 1, minWidth: 0 }}>
                        <Stack direction="row" spacing={1} alignItems="center" flexWrap="wrap">
                          <Typography fontWeight={700}>#{orderKey(o).slice(-8)}</Typography>
                          <Chip size="small" label={st} color={st === "completed" ? "success" : st === "refunded" ? "warning" : "default"} />
                          {fiscalId !== undefined && <Chip size="small" label="Fiscal" color="info" />}
                          {pending && <Chip size="small" label="Not fiscalised" color="warning" variant="outlined" />}
                        </Stack>
                        <Typography variant="body2" color="text.secondary">
                          {orderTime(o.createdAt)}
                          {typeof o.tableNumber === "string" && o.tableNumber ? ` · Table ${o.tableNumber}` : ""} ·{" "}
                          {typeof o.paymentMethod === "string" ? o.paymentMethod : "cash"}
                          {count > 0 ? ` · ${count} ${count === 1 ? "item" : "items"}` : ""}
                        </Typography>
                      </Box>
                      <Typography fontWeight={700}>{formatMoney(Number(o.total) || 0)}</Typography>
                      <Stack direction="row" spacing={0.5} alignItems="center">
                        {busy === id && <CircularProgress size={18} />}
                        {(pending || creditLater) && (
                          <Button
                            size="small"
                            variant="contained"
                            disabled={!!busy}
                            onClick={() => (pending ? void fiscaliseNow(o) : void creditNote(o, ""))}
                          >
                            Fiscalise now
                          </Button>
                        )}
                        {st === "completed" && fiscalId !== undefined && (
                          <Button
                            size="small"
                            disabled={!!busy}
                            onClick={() => setCredit({ order: o, reason: "Customer refund" })}
                          >
                            Credit note
                          </Button>
                        )}
                        <Tooltip title="Download receipt">
                          <IconButton size="small" aria-label="Download receipt" onClick={() => void download(o)}>
                            <DownloadRounded fontSize="small" />
                          </IconButton>
                        </Tooltip>
                        <Tooltip title="Delete">
                          <IconButton size="small" aria-label="Delete stored receipt" onClick={() => setConfirmDelete(orderKey(o))}>
                            <DeleteOutlineRounded fontSize="small" />
                          </IconButton>
                        </Tooltip>
                      </Stack>
                    </Stack>
                  </Paper>
                );
              })}
            </Box>
          )}
          {paging.pager}
        </Stack>
      </DialogContent>
      <DialogActions>
        <Button onClick={onClose}>Close</Button>
      </DialogActions>
      <CreditNoteDialog
        draft={credit}
        onChange={setCredit}
        onCancel={() => setCredit(null)}
        onIssue={(c) => {
          setCredit(null);
          void creditNote(c.order, c.reason);
        }}
      />
      <Dialog open={!!confirmDelete} onClose={() => setConfirmDelete(null)}>
        <DialogContent>Delete this stored receipt?</DialogContent>
        <DialogActions>
          <Button onClick={() => setConfirmDelete(null)}>Cancel</Button>
          <Button
            color="error"
            onClick={() => {
              if (confirmDelete) setHidden(new Set([...hidden, confirmDelete]));
              setConfirmDelete(null);
            }}
          >
            Delete
          </Button>
        </DialogActions>
      </Dialog>
    </>
  );
}
