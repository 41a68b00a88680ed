// "Add New Inventory Item" / "Edit Inventory Item".
import { useEffect, useState } from "react";
import {
  Button,
  Dialog,
  DialogActions,
  DialogContent,
  DialogTitle,
  FormControlLabel,
  MenuItem,
  Stack,
  Switch,
  TextField,
  Typography,
} from "@mui/material";
import { createInventoryItem, updateInventoryItem } from "@/platform/services/inventory";
import { syncInventoryItemToPOS } from "@/platform/services/pos";
import { idText } from "@/components/pos/catalogue";
import { itemFigure, type Item } from "./stock";
import { errorOf } from "@/platform/bridge/replies";
import { thrownText } from "@/kit";

// The figures of the form, each read by the stock's rule: a field's error, or
// its number (none when left blank).
function figuresOf(f: { price: string; quantity: string; reorder: string }) {
  const read = { price: itemFigure(f.price, false), quantity: itemFigure(f.quantity, true), reorder: itemFigure(f.reorder, true) };
  const errors: Partial<Record<keyof typeof read, string>> = {};
  const values: Record<keyof typeof read, number | null> = { price: null, quantity: null, reorder: null };
  for (const k of Object.keys(read) as (keyof typeof read)[]) {
    const r = read[k];
    if ("error" in r) errors[k] = r.error;
    else values[k] = r.value;
  }
  return { errors, values };
}

export interface ItemFormProps {
  open: boolean;
  item: Item | null;
  categories: Item[];
  onClose: () => void;
  onSaved: (text: string) => void;
  onError: (text: string) => void;
}

export function ItemForm({ open, item, categories, onClose, onSaved, onError }: ItemFormProps) {
  const [f, setF] = useState({ name: "", sku: "", price: "", quantity: "", reorder: "", location: "" });
  const [toPos, setToPos] = useState(false);
  const [category, setCategory] = useState("");
  const [saving, setSaving] = useState(false);
  useEffect(() => {
    if (!open) return;
    const s = (v: unknown) => (v === undefined || v === null ? "" : String(v));
    setF({
      name: s(item?.name),
      sku: s(item?.sku),
      price: s(item?.price),
      quantity: s(item?.quantity),
      reorder: s(item?.reorderLevel),
      location: s(item?.location),
    });
    setToPos(false);
    setShown(false);
    setCategory(categories[0] ? idText(categories[0]._id) : "");
  }, [open, item, categories]);
  const set = (k: keyof typeof f) => (e: React.ChangeEvent<HTMLInputElement>) => setF({ ...f, [k]: e.target.value });

  const [shown, setShown] = useState(false);
  const { errors, values } = figuresOf(f);
  const fieldError = (k: keyof typeof errors) => (shown ? errors[k] : undefined);

  async function save() {
    // A figure that is not a number is never saved as 0: the field says so.
    if (Object.keys(errors).length) {
      setShown(true);
      return;
    }
    setSaving(true);
    const quantity = values.quantity ?? 0;
    const reorderLevel = values.reorder ?? 0;
    const record: Item = {
      sku: f.sku.trim() || `SKU-${Date.now()}`,
      name: f.name.trim(),
      quantity,
      price: values.price ?? 0,
      ...(f.location.trim() ? { location: f.location.trim() } : {}),
      ...(reorderLevel ? { reorderLevel } : {}),
    };
    try {
      const r = item ? await updateInventoryItem(idText(item._id), record) : await createInventoryItem(record);
      if (!r?.success) {
        onError(errorOf(r, item ? "Failed to update item" : "Failed to create item"));
        return;
      }
      const newId = idText((r.data as Item | undefined)?._id);
      if (!item && toPos && category && newId) {
        try {
          const s = await syncInventoryItemToPOS({
            inventoryItemId: newId,
            categoryId: category,
            options: { description: `Stock: ${quantity} | Location: ${record.location ?? "N/A"}` },
          });
          if (!s?.success) console.error("Failed to sync to POS:", s?.error);
        } catch (err) {
          console.error("Failed to sync to POS:", err);
        }
      }
      onSaved(item ? "Item updated successfully!" : "Item created successfully!");
    } catch (err) {
      onError(thrownText(err));
    } finally {
      setSaving(false);
    }
  }

  return (
    <Dialog open={open} onClose={onClose} maxWidth="sm" fullWidth>
      <DialogTitle>
        {item ? "Edit Inventory Item" : "Add New Inventory Item"}
        <Typography variant="body2" color="text.secondary">
          {item ? "Update item details below" : "Fill in the details to add a new inventory item"}
        </Typography>
      </DialogTitle>
      <DialogContent>
        <Stack spacing={2} sx={{ pt: 1 }}>
          <TextField label="Item Name *" placeholder="Enter item name" value={f.name} onChange={set("name")} slotProps={{ htmlInput: { "data-testid": "item-name" } }} />
          <TextField label="SKU" placeholder="Auto-generated if empty" value={f.sku} onChange={set("sku")} slotProps={{ htmlInput: { "data-testid": "item-sku" } }} />
          <Stack direction={{ xs: "column", sm: "row" }} spacing={2}>
            <TextField label="Price ($)" value={f.price} onChange={set("price")} error={!!fieldError("price")} helperText={fieldError("price")} slotProps={{ htmlInput: { inputMode: "decimal", "data-testid": "item-price" } }} fullWidth />
            <TextField label="Quantity" value={f.quantity} onChange={set("quantity")} error={!!fieldError("quantity")} helperText={fieldError("quantity")} slotProps={{ htmlInput: { inputMode: "numeric", "data-testid": "item-quantity" } }} fullWidth />
            <TextField label="Reorder Level" value={f.reorder} onChange={set("reorder")} error={!!fieldError("reorder")} helperText={fieldError("reorder")} slotProps={{ htmlInput: { inputMode: "numeric", "data-testid": "item-reorder" } }} fullWidth />
          </Stack>
          <TextField label="Location" placeholder="Warehouse, Shelf, etc." value={f.location} onChange={set("location")} slotProps={{ htmlInput: { "data-testid": "item-location" } }} />
          {!item && (
            <>
              <FormControlLabel
                control={<Switch checked={toPos} onChange={(e) => setToPos(e.target.checked)} />}
                label={
                  <span>
                    Add to POS Menu
                    <Typography variant="caption" display="block" color="text.secondary">
                      Make this item available in the Point of Sale system
                    </Typography>
                  </span>
                }
              />
              {toPos && categories.length > 0 && (
                <TextField select label="POS Category" value={category} onChange={(e) => setCategory(e.target.value)}>
                  {categories.map((c) => (
                    <MenuItem key={idText(c._id)} value={idText(c._id)}>
                      {String(c.name ?? "")}
                    </MenuItem>
                  ))}
                </TextField>
              )}
            </>
          )}
        </Stack>
      </DialogContent>
      <DialogActions>
        <Button onClick={onClose}>Cancel</Button>
        <Button variant="contained" disabled={saving || !f.name.trim()} onClick={() => void save()}>
          {item ? "Update Item" : "Add Item"}
        </Button>
      </DialogActions>
    </Dialog>
  );
}
