// The stock tabs' question before a delete; the record goes only on the red button.
import { Button, Dialog, DialogActions, DialogContent } from "@mui/material";

export function ConfirmDelete<T>({ item, text, onClose, onDelete }: { item: T | null; text: string; onClose: () => void; onDelete: (item: T) => void }) {
  return (
    <Dialog open={!!item} onClose={onClose}>
      <DialogContent>{text}</DialogContent>
      <DialogActions>
        <Button onClick={onClose}>Cancel</Button>
        <Button color="error" onClick={() => (onDelete(item!), onClose())}>
          Delete
        </Button>
      </DialogActions>
    </Dialog>
  );
}
