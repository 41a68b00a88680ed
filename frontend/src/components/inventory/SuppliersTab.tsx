// "Suppliers": the vendor directory with its form, import and export.
import { useCallback, useDeferredValue, useState } from "react";
import {
  Box,
  Button,
  Chip,
  CircularProgress,
  Dialog,
  DialogActions,
  DialogContent,
  DialogTitle,
  MenuItem,
  Paper,
  Stack,
  TextField,
  Typography,
} from "@mui/material";
import { downloadCsv, todayUtc } from "@/platform/files";
import { createSupplier, deleteSupplier, getAllSuppliers, getSuppliersPage, updateSupplier } from "@/platform/services/inventory";
import { idText } from "@/components/pos/catalogue";
import { deleteWithNote } from "@/components/inventory/deleteWithNote";
import type { Item } from "./stock";
import { suppliersCsv } from "./suppliers";
import { ConfirmDelete } from "./ConfirmDelete";
import { SupplierDetailsDialog, SupplierMenu, SupplierStatusChip } from "./SupplierDetails";
import { ImportDialog } from "./ImportDialog";
import { SUPPLIER_IMPORT } from "./importKinds";
import { rowsOf, errorOf } from "@/platform/bridge/replies";
import { ErrorNote, thrownText, useServerPaging } from "@/kit";

const FIELDS: Array<[string, string, string]> = [
  ["name", "Supplier Name *", "Enter supplier name"],
  ["contactEmail", "Contact Email", "orders@supplier.example"],
  ["contactPhone", "Contact Phone", "+263 77 000 0000"],
  ["contactPerson", "Contact Person", "Rudo Dube"],
  ["address", "Address", "Street address"],
  ["city", "City", "City"],
  ["state", "State/Province", "State"],
  ["zipCode", "ZIP/Postal Code", "ZIP Code"],
  ["country", "Country", "Country"],
  ["website", "Website", "https://supplier.example"],
];
const t = (v: unknown) => (typeof v === "string" ? v : "");

export function SuppliersTab({ show }: { show: (s: "success" | "error", t: string) => void }) {
  const [search, setSearch] = useState("");
  const [form, setForm] = useState<{ item: Item | null; values: Record<string, string> } | null>(null);
  const [confirm, setConfirm] = useState<Item | null>(null);
  const [viewing, setViewing] = useState<Item | null>(null);
  const [importing, setImporting] = useState(false);
  const [exporting, setExporting] = useState(false);
  const [busy, setBusy] = useState(false);
  // The back end searches and pages the suppliers; the search as typed goes a moment later.
  const query = useDeferredValue(search.trim());
  const loadPage = useCallback((page: number, size: number) => getSuppliersPage(query, page, size), [query]);
  const paging = useServerPaging(loadPage, { perPage: 24, sizes: [12, 24, 48, 96], resetKey: query, testId: "suppliers-pager" });
  const shown = (paging.data?.rows ?? []) as Item[];
  const found = paging.data?.total ?? 0;
  const all = paging.data?.figures.all ?? 0;
  const loading = paging.loading;
  const load = () => void paging.reload();

  async function exportCsv() {
    setExporting(true);
    try {
      const reply = await getAllSuppliers();
      if (!reply.success) throw new Error(reply.error ?? "The suppliers could not be read");
      downloadCsv(suppliersCsv(rowsOf(reply)), `suppliers-${todayUtc()}.csv`);
    } catch (err) {
      show("error", `Export failed: ${thrownText(err)}`);
    } finally {
      setExporting(false);
    }
  }

  const openForm = (item: Item | null) =>
    setForm({
      item,
      values: Object.fromEntries([...FIELDS.map(([k]) => [k, t(item?.[k])]), ["notes", t(item?.notes)], ["status", t(item?.status) || "active"]]),
    });

  async function save() {
    if (!form) return;
    setBusy(true);
    const record: Item = {};
    for (const [k, v] of Object.entries(form.values)) if (v.trim() && k !== "status") record[k] = k === "name" ? v.trim() : v;
    if (form.item) record.status = form.values.status;
    try {
      const r = form.item ? await updateSupplier(idText(form.item._id), record) : await createSupplier(record);
      if (!r?.success) return show("error", errorOf(r, form.item ? "Failed to update supplier" : "Failed to create supplier"));
      show("success", form.item ? "Supplier updated successfully!" : "Supplier created successfully!");
      setForm(null);
      load();
    } catch (err) {
      show("error", thrownText(err));
    } finally {
      setBusy(false);
    }
  }

  const remove = (s: Item) =>
    deleteWithNote(
      () => deleteSupplier(idText(s._id)),
      { done: "Supplier deleted successfully!", failed: "Failed to delete supplier" },
      show,
      load,
    );

  return (
    <Stack spacing={2}>
      <Stack direction={{ xs: "column", md: "row" }} spacing={1} alignItems={{ md: "center" }}>
        <Box sx={{ flex: 1 }}>
          <Typography variant="h6">Suppliers</Typography>
          <Typography variant="body2" color="text.secondary">
            Vendor contacts for purchase orders and procurement
          </Typography>
        </Box>
        <Stack direction="row" spacing={1} flexWrap="wrap" useFlexGap>
          <Chip label={`${all} total`} />
          <Chip color="success" label={`${paging.data?.figures.active ?? 0} active`} />
          <Chip label={`${paging.data?.figures.inactive ?? 0} inactive`} />
          <Button variant="outlined" onClick={() => setImporting(true)}>
            Import CSV
          </Button>
          <Button variant="outlined" disabled={!all || exporting} onClick={() => void exportCsv()}>
            {exporting ? "Exporting…" : "Export CSV"}
          </Button>
          <Button variant="contained" onClick={() => openForm(null)}>
            Add supplier
          </Button>
        </Stack>
      </Stack>
      <TextField size="small" placeholder="Search suppliers by name, email, phone, contact person, or city..." value={search} onChange={(e) => setSearch(e.target.value)} />
      <Typography variant="body2" data-testid="suppliers-shown">
        Showing {found} of {all} suppliers
      </Typography>
      <ErrorNote error={shown.length ? null : paging.error} testId="suppliers-load-error" onRetry={load} />
      {shown.length === 0 ? (
        loading ? (
          <CircularProgress />
        ) : search.trim() ? (
          <Box sx={{ textAlign: "center", py: 4 }}>
            <Typography variant="h6">No suppliers found</Typography>
            <Typography color="text.secondary">Try adjusting your search terms to find what you're looking for</Typography>
          </Box>
        ) : (
          <Box sx={{ textAlign: "center", py: 4 }}>
            <Typography variant="h6">No suppliers yet</Typography>
            <Typography color="text.secondary" sx={{ mb: 2 }}>
              Get started by adding your first supplier to track contacts and manage relationships.
            </Typography>
            <Button variant="contained" onClick={() => openForm(null)}>
              Add First Supplier
            </Button>
          </Box>
        )
      ) : (
        <Box sx={{ display: "grid", gap: 1.5, gridTemplateColumns: "repeat(auto-fill, minmax(260px, 1fr))" }}>
          {shown.map((s) => (
            <Paper key={idText(s._id)} variant="outlined" sx={{ p: 1.5 }} data-testid="supplier-card">
              <Stack direction="row" alignItems="center" spacing={1}>
                <Typography fontWeight={700} sx={{ flex: 1, minWidth: 0, overflowWrap: "anywhere" }}>
                  {t(s.name)}
                </Typography>
                <SupplierStatusChip supplier={s} />
                <SupplierMenu onView={() => setViewing(s)} onEdit={() => openForm(s)} onDelete={() => setConfirm(s)} />
              </Stack>
              {[s.contactEmail, s.contactPhone, s.contactPerson].filter((v) => t(v)).map((v, i) => (
                <Typography key={i} variant="body2" sx={{ overflowWrap: "anywhere" }}>
                  {t(v)}
                </Typography>
              ))}
              {(t(s.city) || t(s.state)) && <Typography variant="body2">{[t(s.city), t(s.state)].filter(Boolean).join(", ")}</Typography>}
            </Paper>
          ))}
        </Box>
      )}
      {paging.pager}
      <Dialog open={!!form} onClose={() => setForm(null)} maxWidth="sm" fullWidth>
        <DialogTitle>
          {form?.item ? "Edit Supplier" : "Add New Supplier"}
          <Typography variant="body2" color="text.secondary">
            {form?.item ? "Update supplier information" : "Add a new supplier to your inventory system"}
          </Typography>
        </DialogTitle>
        <DialogContent>
          {form && (
            <Box sx={{ display: "grid", gap: 2, pt: 1, gridTemplateColumns: { xs: "1fr", sm: "1fr 1fr" } }}>
              {FIELDS.map(([k, label, ph]) => (
                <TextField key={k} label={label} placeholder={ph} value={form.values[k]} onChange={(e) => setForm({ ...form, values: { ...form.values, [k]: e.target.value } })} />
              ))}
              {form.item && (
                <TextField select label="Status" value={form.values.status} onChange={(e) => setForm({ ...form, values: { ...form.values, status: e.target.value } })}>
                  <MenuItem value="active">Active</MenuItem>
                  <MenuItem value="inactive">Inactive</MenuItem>
                </TextField>
              )}
              <TextField label="Notes" multiline minRows={3} placeholder="Additional notes about this supplier..." value={form.values.notes} onChange={(e) => setForm({ ...form, values: { ...form.values, notes: e.target.value } })} sx={{ gridColumn: "1 / -1" }} />
            </Box>
          )}
        </DialogContent>
        <DialogActions>
          <Button onClick={() => setForm(null)}>Cancel</Button>
          <Button variant="contained" disabled={busy || !form?.values.name.trim()} onClick={() => void save()}>
            {form?.item ? "Update Supplier" : "Add Supplier"}
          </Button>
        </DialogActions>
      </Dialog>
      <SupplierDetailsDialog
        supplier={viewing}
        onClose={() => setViewing(null)}
        onEdit={(it) => {
          setViewing(null);
          openForm(it);
        }}
      />
      <ConfirmDelete item={confirm} text="Are you sure you want to delete this supplier?" onClose={() => setConfirm(null)} onDelete={(it) => void remove(it)} />
      <ImportDialog kind={SUPPLIER_IMPORT} open={importing} onClose={() => setImporting(false)} onImported={load} />
    </Stack>
  );
}
