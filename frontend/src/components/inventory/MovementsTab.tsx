// "Stock movements": the log, recording a movement, export.
import { startTransition, useEffect, useMemo, useState } from "react";
import {
  Box,
  Button,
  Chip,
  CircularProgress,
  Dialog,
  DialogActions,
  DialogContent,
  DialogTitle,
  IconButton,
  MenuItem,
  Stack,
  Table,
  TableBody,
  TableCell,
  TableRow,
  TextField,
  Tooltip,
  Typography,
} from "@mui/material";
import DeleteOutlineRounded from "@mui/icons-material/DeleteOutlineRounded";
import { csvDateTime, downloadCsv, toCsv, todayUtc } from "@/platform/files";
import { createStockMovement, deleteStockMovement, getInventoryItemsPage, getStockMovements } from "@/platform/services/inventory";
import { idText } from "@/components/pos/catalogue";
import { deleteWithNote } from "@/components/inventory/deleteWithNote";
import { qtyOf, type Item } from "./stock";
import { TableFrame, HeadRow, SearchPicker, usePaging, FilterSelect } from "@/kit";
import { ConfirmDelete } from "./ConfirmDelete";
import { rowsOf, errorOf } from "@/platform/bridge/replies";
import { thrownText } from "@/kit";
import { localeText } from "@/platform/formats";

const TYPES = { all: "All Types", IN: "Stock In", OUT: "Stock Out", ADJUST: "Adjustments" } as const;
const SIGN: Record<string, string> = { IN: "+", OUT: "-", ADJUST: "=" };
const COLOR: Record<string, "success" | "error" | "warning"> = { IN: "success", OUT: "error", ADJUST: "warning" };
const t = (v: unknown) => (typeof v === "string" ? v : "");
const n = (v: unknown) => (typeof v === "number" ? v : 0);

export function movementsCsv(list: Item[]): string {
  return toCsv(
    ["date", "type", "itemName", "itemSku", "quantity", "reason", "reference"],
    list.map((m) => [csvDateTime(m.createdAt), t(m.type), t(m.itemName), t(m.itemSku), n(m.quantity), t(m.reason), t(m.reference)]),
  );
}

/** The few items whose name, SKU or location holds the text, asked of the back end for the item picker. */
async function findItems(text: string) {
  const reply = await getInventoryItemsPage({ search: text, filter: "all", sort: "name" }, 0, 20);
  return reply?.success && reply.data ? { rows: reply.data.rows as Item[], total: reply.data.total } : null;
}

/** "Tea (TEA-1)": the chosen item in the field; its quantity shows under the quantity field. */
const itemName = (i: Item) => `${t(i.name)}${t(i.sku) ? ` (${t(i.sku)})` : ""}`;
/** "Tea (TEA-1) - Qty: 5": an item among the choices. */
export const itemChoice = (i: Item) => `${itemName(i)} - Qty: ${qtyOf(i)}`;

interface MovementsTabProps {
  show: (s: "success" | "error", t: string) => void;
  /** Told after a movement is recorded or reversed, so the page's stock figures follow. */
  onChanged?: () => void;
}

export function MovementsTab({ show, onChanged }: MovementsTabProps) {
  const [moves, setMoves] = useState<Item[]>([]);
  const [loading, setLoading] = useState(true);
  const [search, setSearch] = useState("");
  const [type, setType] = useState<keyof typeof TYPES>("all");
  const [open, setOpen] = useState(false);
  const [confirm, setConfirm] = useState<Item | null>(null);
  const [form, setForm] = useState({ type: "IN", quantity: "", reason: "", reference: "" });
  const [chosen, setChosen] = useState<Item | null>(null);
  const [busy, setBusy] = useState(false);

  async function load() {
    setLoading(true);
    try {
      const m = await getStockMovements({ limit: 200 });
      // The tab drawn from the reply renders in slices that leave the window free to paint.
      startTransition(() => {
        setMoves(rowsOf(m));
        setLoading(false);
      });
    } catch (err) {
      console.error("Error fetching data:", err);
      setLoading(false);
    }
  }
  useEffect(() => {
    void load();
  }, []);

  const shown = useMemo(() => {
    const q = search.trim().toLowerCase();
    return moves.filter(
      (m) =>
        (type === "all" || m.type === type) &&
        (!q || [m.itemName, m.itemSku, m.reason, m.reference].some((v) => t(v).toLowerCase().includes(q))),
    );
  }, [moves, search, type]);
  const page = usePaging(shown, { resetKey: `${search}|${type}` });
  const sum = (k: string) => moves.filter((m) => m.type === k).reduce((s, m) => s + n(m.quantity), 0);
  const amount = Number(form.quantity);
  const qty = Number.isFinite(amount) ? amount : 0;
  const close = () => {
    setOpen(false);
    setForm({ type: "IN", quantity: "", reason: "", reference: "" });
    setChosen(null);
  };

  async function record() {
    if (!chosen) return show("error", "Selected item not found");
    setBusy(true);
    try {
      const r = await createStockMovement({
        itemId: idText(chosen._id),
        itemName: chosen.name,
        itemSku: chosen.sku,
        location: chosen.location,
        type: form.type,
        quantity: qty,
        ...(form.reason ? { reason: form.reason } : {}),
        ...(form.reference ? { reference: form.reference } : {}),
      });
      if (!r?.success) return show("error", errorOf(r, "Failed to create stock movement"));
      show("success", "Stock movement recorded successfully!");
      close();
      void load();
      onChanged?.();
    } catch (err) {
      show("error", thrownText(err));
    } finally {
      setBusy(false);
    }
  }

  const remove = (m: Item) =>
    deleteWithNote(
      () => deleteStockMovement(idText(m._id)),
      { done: "Stock movement deleted and its quantity change reversed.", failed: "Failed to delete movement" },
      show,
      () => {
        void load();
        onChanged?.();
      },
    );

  return (
    <Stack spacing={2}>
      <Stack direction={{ xs: "column", md: "row" }} spacing={1} alignItems={{ md: "center" }}>
        <Box sx={{ flex: 1 }}>
          <Typography variant="h6">Stock movements</Typography>
          <Typography variant="body2" color="text.secondary">
            Track stock in, out, and quantity adjustments
          </Typography>
        </Box>
        <Stack direction="row" spacing={1} flexWrap="wrap" useFlexGap>
          <Chip label={`${moves.length} total`} />
          <Chip color="success" label={`${sum("IN")} in`} />
          <Chip color="error" label={`${sum("OUT")} out`} />
          <Chip color="warning" label={`${moves.filter((m) => m.type === "ADJUST").length} adjust`} />
          <Button variant="outlined" disabled={!shown.length} onClick={() => downloadCsv(movementsCsv(shown), `stock-movements-${todayUtc()}.csv`)}>
            Export CSV
          </Button>
          <Button variant="outlined" onClick={() => void load()}>
            Refresh
          </Button>
          <Button variant="contained" onClick={() => setOpen(true)}>
            Record movement
          </Button>
        </Stack>
      </Stack>
      <Stack direction={{ xs: "column", sm: "row" }} spacing={1}>
        <TextField size="small" placeholder="Search by item name, SKU, reason, or reference..." value={search} onChange={(e) => setSearch(e.target.value)} sx={{ flex: 1 }} />
        <FilterSelect label="Movement type" value={type} onChange={setType} options={Object.entries(TYPES) as [keyof typeof TYPES, string][]} />
      </Stack>
      {shown.length === 0 ? (
        loading && !moves.length ? (
          <CircularProgress />
        ) : (
          <Box sx={{ textAlign: "center", py: 4 }}>
            <Typography variant="h6">No stock movements yet</Typography>
            <Typography color="text.secondary" sx={{ mb: 2 }}>
              Start tracking your inventory by recording stock movements
            </Typography>
            <Button variant="contained" onClick={() => setOpen(true)}>
              Record First Movement
            </Button>
          </Box>
        )
      ) : (
        <TableFrame maxHeight="60vh">
          <Table size="small" stickyHeader>
            <HeadRow cells={["Item", "Type", "Quantity", "Previous", "New", "Reason", "Date", ""]} nowrap={false} />
            <TableBody>
              {page.shown.map((m) => {
                const d = new Date(t(m.createdAt));
                return (
                  <TableRow key={idText(m._id)} data-testid="movement-row">
                    <TableCell>
                      {t(m.itemName)}
                      {t(m.itemSku) && (
                        <Typography variant="caption" display="block">
                          SKU: {t(m.itemSku)}
                        </Typography>
                      )}
                    </TableCell>
                    <TableCell>
                      <Chip size="small" color={COLOR[t(m.type)] ?? "default"} label={t(m.type)} />
                    </TableCell>
                    <TableCell>
                      {SIGN[t(m.type)] ?? ""} {n(m.quantity)}
                    </TableCell>
                    <TableCell>{n(m.previousQuantity)}</TableCell>
                    <TableCell>{n(m.newQuantity)}</TableCell>
                    <TableCell>{t(m.reason) || "-"}</TableCell>
                    <TableCell>
                      {Number.isNaN(d.getTime()) ? "" : localeText(d, undefined, {}, "date")}
                      <br />
                      {Number.isNaN(d.getTime()) ? "" : localeText(d, undefined, {}, "time")}
                    </TableCell>
                    <TableCell>
                      <Tooltip title="Delete movement (reverses quantity change)">
                        <IconButton size="small" aria-label="Delete movement" onClick={() => setConfirm(m)}>
                          <DeleteOutlineRounded fontSize="small" />
                        </IconButton>
                      </Tooltip>
                    </TableCell>
                  </TableRow>
                );
              })}
            </TableBody>
          </Table>
        </TableFrame>
      )}
      {page.pager}
      <Dialog open={open} onClose={close} maxWidth="sm" fullWidth>
        <DialogTitle>
          Record Stock Movement
          <Typography variant="body2" color="text.secondary">
            Add stock in, out, or adjust inventory levels
          </Typography>
        </DialogTitle>
        <DialogContent>
          <Stack spacing={2} sx={{ pt: 1 }}>
            <SearchPicker<Item>
              value={chosen}
              onChange={setChosen}
              search={findItems}
              label={itemName}
              renderOption={itemChoice}
              same={(a, b) => idText(a._id) === idText(b._id)}
              optionKey={(i) => idText(i._id)}
              fieldLabel="Item *"
              placeholder="Search by name, SKU, or location…"
              noOptionsText="No items found — add them in Products"
              testId="movement-item"
            />
            <TextField select label="Movement Type *" value={form.type} onChange={(e) => setForm({ ...form, type: e.target.value })}>
              <MenuItem value="IN">Stock In (Add)</MenuItem>
              <MenuItem value="OUT">Stock Out (Remove)</MenuItem>
              <MenuItem value="ADJUST">Adjust (Set Quantity)</MenuItem>
            </TextField>
            <TextField
              type="number"
              label={form.type === "ADJUST" ? "New Quantity *" : "Quantity *"}
              placeholder={form.type === "ADJUST" ? "Enter new quantity" : "Enter quantity"}
              value={form.quantity}
              onChange={(e) => setForm({ ...form, quantity: e.target.value })}
              slotProps={{ htmlInput: { step: form.type === "ADJUST" ? 1 : 0.01 } }}
            />
            {chosen && form.type !== "ADJUST" && (
              <Typography variant="body2">
                Current quantity: {qtyOf(chosen)} → {form.type === "IN" ? qtyOf(chosen) + qty : Math.max(0, qtyOf(chosen) - qty)}
              </Typography>
            )}
            <TextField label="Reason (Optional)" multiline minRows={2} placeholder="e.g., Purchase order, Sale, Stock take, etc." value={form.reason} onChange={(e) => setForm({ ...form, reason: e.target.value })} />
            <TextField label="Reference (Optional)" placeholder="e.g., PO-12345, Order-67890, etc." value={form.reference} onChange={(e) => setForm({ ...form, reference: e.target.value })} />
          </Stack>
        </DialogContent>
        <DialogActions>
          <Button onClick={close}>Cancel</Button>
          <Button variant="contained" disabled={busy || !chosen || qty <= 0} onClick={() => void record()}>
            Record Movement
          </Button>
        </DialogActions>
      </Dialog>
      <ConfirmDelete item={confirm} text="Are you sure you want to delete this stock movement? This will reverse the quantity change." onClose={() => setConfirm(null)} onDelete={(it) => void remove(it)} />
    </Stack>
  );
}
