// "Import stock from CSV": template, preview, then one bulk upsert.
import { useState } from "react";
import {
  Alert,
  Button,
  Chip,
  Dialog,
  DialogActions,
  DialogContent,
  DialogTitle,
  FormControlLabel,
  Stack,
  Switch,
  Table,
  TableBody,
  TableCell,
  TableHead,
  TableRow,
  Typography,
} from "@mui/material";
import { downloadCsv } from "@/platform/files";
import { bulkUpsertInventoryItems } from "@/platform/services/inventory";
import { ITEM_TEMPLATE, parseItemCsv, type Item } from "./stock";

const PREVIEW = 8;
const cell = (v: unknown) => (v === undefined || v === null || v === "" ? "—" : String(v));

export function ImportDialog({ open, onClose, onImported }: { open: boolean; onClose: () => void; onImported: () => void }) {
  const [file, setFile] = useState<string | null>(null);
  const [rows, setRows] = useState<Item[]>([]);
  const [errors, setErrors] = useState<string[]>([]);
  const [update, setUpdate] = useState(true);
  const [busy, setBusy] = useState(false);
  const [done, setDone] = useState<string | null>(null);
  const clear = () => {
    setFile(null);
    setRows([]);
    setErrors([]);
    setDone(null);
  };
  const close = () => {
    clear();
    onClose();
  };
  async function pick(f: File | undefined) {
    if (!f) return;
    clear();
    setFile(f.name);
    const parsed = parseItemCsv(await f.text());
    setRows(parsed.rows);
    setErrors(parsed.errors);
  }
  async function run() {
    setBusy(true);
    try {
      const r = await bulkUpsertInventoryItems(rows, update);
      if (r.success) {
        setDone(`Imported: ${r.created ?? 0} created, ${r.updated ?? 0} updated, ${r.skipped ?? 0} skipped.`);
        onImported();
      } else setErrors([String(r.error || "Import failed")]);
    } catch (err) {
      setErrors([typeof err === "string" ? err : "Import failed"]);
    } finally {
      setBusy(false);
    }
  }
  const n = rows.length;
  return (
    <Dialog open={open} onClose={close} maxWidth="md" fullWidth>
      <DialogTitle>Import stock from CSV</DialogTitle>
      <DialogContent>
        <Stack spacing={2}>
          <Typography variant="body2">
            Columns: <b>sku</b>, <b>name</b>, quantity, location, reorderLevel, price. Existing SKUs can be updated or skipped.
          </Typography>
          <Stack direction="row" spacing={1} alignItems="center" flexWrap="wrap">
            <Button onClick={() => downloadCsv(ITEM_TEMPLATE, "inventory-stock-template.csv")}>Download template</Button>
            <Button component="label" variant="outlined">
              Choose file
              <input hidden type="file" accept=".csv,text/csv" onChange={(e) => void pick(e.target.files?.[0])} />
            </Button>
            {file && <Chip label={file} onDelete={clear} />}
          </Stack>
          <FormControlLabel control={<Switch checked={update} onChange={(e) => setUpdate(e.target.checked)} />} label="Update existing items when SKU matches" />
          {errors.length > 0 && (
            <Alert severity="warning">
              {errors.slice(0, 5).map((e) => (
                <div key={e}>{e}</div>
              ))}
              {errors.length > 5 && <div>+{errors.length - 5} more</div>}
            </Alert>
          )}
          {done && <Alert severity="success">{done}</Alert>}
          {n > 0 && (
            <>
              <Typography variant="subtitle2">
                Preview ({n} {n === 1 ? "row" : "rows"})
              </Typography>
              <Table size="small">
                <TableHead>
                  <TableRow>
                    {["SKU", "Name", "Qty", "Location", "Reorder", "Price"].map((h) => (
                      <TableCell key={h}>{h}</TableCell>
                    ))}
                  </TableRow>
                </TableHead>
                <TableBody>
                  {rows.slice(0, PREVIEW).map((r, i) => (
                    <TableRow key={i}>
                      {[r.sku, r.name, r.quantity, r.location, r.reorderLevel, r.price].map((v, j) => (
                        <TableCell key={j}>{cell(v)}</TableCell>
                      ))}
                    </TableRow>
                  ))}
                </TableBody>
              </Table>
              {n > PREVIEW && (
                <Typography variant="caption">
                  Showing first {PREVIEW} of {n}
                </Typography>
              )}
            </>
          )}
        </Stack>
      </DialogContent>
      <DialogActions>
        <Button onClick={close}>Close</Button>
        <Button variant="contained" disabled={!n || busy} onClick={() => void run()}>
          Import {n} items
        </Button>
      </DialogActions>
    </Dialog>
  );
}
