// "New purchase order" / "Edit purchase order".
import { Box, Button, Dialog, DialogActions, DialogContent, DialogTitle, IconButton, Stack, TextField, Typography } from "@mui/material";
import DeleteOutlineRounded from "@mui/icons-material/DeleteOutlineRounded";
import { idText } from "@/components/pos/catalogue";
import { freshLine, lineWith, linesTotal, type Doc, type PoLine } from "./orders";
import { formatMoney } from "@/platform/formats";
import { NumberField, SearchPicker } from "@/kit";
import { getSuppliersPage } from "@/platform/services/inventory";

export interface PoFormValue {
  vendor: string;
  vendorId: string;
  lines: PoLine[];
  editing: Doc | null;
}


async function findSuppliers(text: string) {
  const reply = await getSuppliersPage(text, 0, 20);
  return reply?.success && reply.data ? { rows: reply.data.rows, total: reply.data.total } : null;
}

export function PoForm({ value, onChange, onClose, onSave }: {
  value: PoFormValue | null;
  onChange: (v: PoFormValue) => void;
  onClose: () => void;
  onSave: () => void;
}) {
  if (!value) return null;
  const setLine = (i: number, patch: Partial<PoLine>) =>
    onChange({ ...value, lines: value.lines.map((l, j) => (j === i ? lineWith(l, patch) : l)) });
  return (
    <Dialog open onClose={onClose} maxWidth="md" fullWidth>
      <DialogTitle>{value.editing ? "Edit purchase order" : "New purchase order"}</DialogTitle>
      <DialogContent>
        <Stack spacing={2} sx={{ pt: 1 }}>
          <SearchPicker<Doc>
            value={value.vendorId ? { _id: value.vendorId, name: value.vendor } : null}
            onChange={(s) => onChange({ ...value, vendorId: s ? idText(s._id) : "", vendor: s ? String(s.name ?? "") : value.vendor })}
            search={findSuppliers}
            label={(s) => String(s.name ?? "")}
            same={(a, b) => idText(a._id) === idText(b._id)}
            optionKey={(s) => idText(s._id)}
            fieldLabel="Supplier"
            noOptionsText="No suppliers — enter vendor name below"
            testId="po-supplier"
          />
          <TextField label="Vendor name" required value={value.vendor} onChange={(e) => onChange({ ...value, vendor: e.target.value })} slotProps={{ htmlInput: { "data-testid": "po-vendor" } }} />
          {value.lines.map((l, i) => (
            <Box key={i}>
              <Typography variant="caption">Line {i + 1}</Typography>
              <Stack direction={{ xs: "column", sm: "row" }} spacing={1} alignItems={{ sm: "center" }}>
                <TextField size="small" label="Description" value={l.description} onChange={(e) => setLine(i, { description: e.target.value })} sx={{ flex: 2 }} slotProps={{ htmlInput: { "data-testid": `po-line-${i}-description` } }} />
                <NumberField size="small" label="Qty" value={l.quantity} onChange={(n) => setLine(i, { quantity: n })} sx={{ flex: 1 }} slotProps={{ htmlInput: { "data-testid": `po-line-${i}-qty` } }} />
                <NumberField size="small" label="Unit price" value={l.unitPrice} onChange={(n) => setLine(i, { unitPrice: n })} sx={{ flex: 1 }} slotProps={{ htmlInput: { "data-testid": `po-line-${i}-price` } }} />
                <TextField size="small" label="Total" value={formatMoney(l.total)} slotProps={{ input: { readOnly: true } }} sx={{ flex: 1 }} />
                {value.lines.length > 1 && (
                  <IconButton aria-label="Remove line" onClick={() => onChange({ ...value, lines: value.lines.filter((_x, j) => j !== i) })}>
                    <DeleteOutlineRounded />
                  </IconButton>
                )}
              </Stack>
            </Box>
          ))}
          <Stack direction="row" justifyContent="space-between" alignItems="center">
            <Button onClick={() => onChange({ ...value, lines: [...value.lines, freshLine()] })}>Add line</Button>
            <Typography fontWeight={700} data-testid="po-form-total">
              Total: {formatMoney(linesTotal(value.lines))}
            </Typography>
          </Stack>
        </Stack>
      </DialogContent>
      <DialogActions>
        <Button onClick={onClose}>Cancel</Button>
        <Button variant="contained" onClick={onSave}>
          {value.editing ? "Save changes" : "Create PO"}
        </Button>
      </DialogActions>
    </Dialog>
  );
}
