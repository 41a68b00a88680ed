// Asks the reason of a credit note, naming the order it refunds and its amount.
import { Button, Dialog, DialogActions, DialogContent, DialogTitle, TextField, Typography } from "@mui/material";
import { formatMoney } from "@/platform/formats";
import { orderKey, type PosOrderDoc } from "./orders";

/** "Order #12345678 · $11.95": the order as its history card names it, and its total. */
export function creditNoteSubject(order: PosOrderDoc): string {
  return `Order #${orderKey(order).slice(-8)} · ${formatMoney(Number(order.total) || 0)}`;
}

export interface CreditDraft {
  order: PosOrderDoc;
  reason: string;
}

interface Props {
  draft: CreditDraft | null;
  onChange: (draft: CreditDraft) => void;
  onCancel: () => void;
  onIssue: (draft: CreditDraft) => void;
}

export function CreditNoteDialog({ draft, onChange, onCancel, onIssue }: Props) {
  return (
    <Dialog open={!!draft} onClose={onCancel} fullWidth maxWidth="xs">
      <DialogTitle>Credit note</DialogTitle>
      <DialogContent>
        {draft && (
          <Typography data-testid="credit-note-subject" sx={{ mb: 2, fontWeight: 600 }}>
            {creditNoteSubject(draft.order)}
          </Typography>
        )}
        <TextField
          autoFocus
          fullWidth
          label="Credit note reason (optional):"
          value={draft?.reason ?? ""}
          onChange={(e) => draft && onChange({ ...draft, reason: e.target.value })}
        />
      </DialogContent>
      <DialogActions>
        <Button onClick={onCancel}>Cancel</Button>
        <Button variant="contained" onClick={() => draft && onIssue(draft)}>
          Issue credit note
        </Button>
      </DialogActions>
    </Dialog>
  );
}
