// "New purchase order" / "Edit purchase order".
import { Box, Button, Dialog, DialogActions, DialogContent, DialogTitle, IconButton, MenuItem, Stack, TextField, Typography } from "@mui/material";
import DeleteOutlineRounded from "@mui/icons-material/DeleteOutlineRounded";
import { idText } from "@/components/pos/catalogue";
import { freshLine, lineWith, linesTotal, type Doc, type PoLine } from "./orders";
import { formatMoney } from "@/platform/formats";
import { NumberField } from "@/kit";

export interface PoFormValue {
  vendor: string;
  vendorId: string;
  lines: PoLine[];
  editing: Doc | null;
}


export function PoForm({ value, suppliers, onChange, onClose, onSave }: {
  value: PoFormValue | null;
  suppliers: Doc[];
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
          <TextField
            select
            label="Supplier"
            value={value.vendorId}
            onChange={(e) => {
              const s = suppliers.find((x) => idText(x._id) === e.target.value);
              onChange({ ...value, vendorId: e.target.value, vendor: s ? String(s.name ?? "") : value.vendor });
            }}
          >
            {suppliers.length === 0 ? (
              <MenuItem value="" disabled>
                No suppliers — enter vendor name below
              </MenuItem>
            ) : (
              suppliers.map((s) => (
                <MenuItem key={idText(s._id)} value={idText(s._id)}>
                  {String(s.name ?? "")}
                </MenuItem>
              ))
            )}
          </TextField>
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
