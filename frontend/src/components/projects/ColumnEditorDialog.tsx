// The column editor of one board: labels, order, type, WIP limit, colour,
// new columns, and deletions whose cards move to another column first.
import { useState } from 'react';
import Alert from '@mui/material/Alert';
import Box from '@mui/material/Box';
import Button from '@mui/material/Button';
import Dialog from '@mui/material/Dialog';
import DialogActions from '@mui/material/DialogActions';
import DialogContent from '@mui/material/DialogContent';
import DialogTitle from '@mui/material/DialogTitle';
import IconButton from '@mui/material/IconButton';
import MenuItem from '@mui/material/MenuItem';
import Stack from '@mui/material/Stack';
import TextField from '@mui/material/TextField';
import Typography from '@mui/material/Typography';
import ArrowDownward from '@mui/icons-material/ArrowDownward';
import ArrowUpward from '@mui/icons-material/ArrowUpward';
import DeleteOutline from '@mui/icons-material/DeleteOutline';
import { addColumn, changeColumn, deleteColumn, heldCounts, moveColumn, type ColumnEdits } from './columnEdits';
import { BOARD_PALETTE, type BoardColumn } from './taskRules';

export interface ColumnEditorDialogProps {
  open: boolean;
  title: string;
  columns: BoardColumn[];
  counts: ReadonlyMap<string, number>;
  onClose: () => void;
  onSave: (edits: ColumnEdits) => void;
}

const CATEGORIES: Array<[string, string]> = [
  ['backlog', 'Backlog'],
  ['active', 'In flight'],
  ['done', 'Done'],
];

export function ColumnEditorDialog({ open, title, columns, counts, onClose, onSave }: ColumnEditorDialogProps) {
  const [edits, setEdits] = useState<ColumnEdits>({ columns, moves: [] });
  const [deleting, setDeleting] = useState<string | null>(null);
  const [target, setTarget] = useState('');
  const [name, setName] = useState('');

  // The editor starts from the columns as they stand when it opens; the board
  // redrawing behind it (a note closing, a reload) must not wipe what is typed.
  const [wasOpen, setWasOpen] = useState(false);
  if (open !== wasOpen) {
    setWasOpen(open);
    if (open) {
      setEdits({ columns: columns.map((c) => ({ ...c })), moves: [] });
      setDeleting(null);
      setName('');
    }
  }

  const held = heldCounts(counts, edits.moves);
  const askDelete = (id: string) => {
    if ((held.get(id) ?? 0) === 0) {
      setEdits(deleteColumn(edits, id));
      return;
    }
    setDeleting(id);
    setTarget(edits.columns.find((c) => c.id !== id)?.id ?? '');
  };
  const confirmDelete = () => {
    if (!deleting || !target) return;
    setEdits(deleteColumn(edits, deleting, target));
    setDeleting(null);
  };
  const add = () => {
    setEdits(addColumn(edits, name));
    setName('');
  };

  return (
    <Dialog open={open} onClose={onClose} fullWidth maxWidth="md">
      <DialogTitle>{title}</DialogTitle>
      <DialogContent>
        <Typography variant="body2" color="text.secondary" sx={{ mb: 2 }}>
          Drag cards on the board use these column IDs as status values. Reorder columns to match your workflow.
        </Typography>
        <Stack spacing={1.5}>
          {edits.columns.map((c, i) => (
            <Box key={c.id} sx={{ border: 2, borderColor: c.color, borderRadius: 1.5, p: 1.5 }} data-testid="column-row">
              <Stack direction={{ xs: 'column', sm: 'row' }} spacing={1} sx={{ alignItems: { sm: 'center' } }}>
                <Stack direction="row">
                  <IconButton size="small" aria-label="Move up" disabled={i === 0} onClick={() => setEdits(moveColumn(edits, i, -1))}>
                    <ArrowUpward fontSize="small" />
                  </IconButton>
                  <IconButton size="small" aria-label="Move down" disabled={i === edits.columns.length - 1} onClick={() => setEdits(moveColumn(edits, i, 1))}>
                    <ArrowDownward fontSize="small" />
                  </IconButton>
                </Stack>
                <TextField size="small" label="Name" value={c.label} onChange={(e) => setEdits(changeColumn(edits, i, { label: e.target.value }))} sx={{ flex: 1 }} slotProps={{ htmlInput: { 'data-testid': `column-name-${c.id}` } }} />
                <TextField size="small" select label="Type" value={c.category} onChange={(e) => setEdits(changeColumn(edits, i, { category: e.target.value }))} sx={{ minWidth: 120 }}>
                  {CATEGORIES.map(([value, label]) => (
                    <MenuItem key={value} value={value}>
                      {label}
                    </MenuItem>
                  ))}
                </TextField>
                <TextField
                  size="small"
                  type="number"
                  label="WIP"
                  value={c.wipLimit ?? ''}
                  onChange={(e) => setEdits(changeColumn(edits, i, { wipLimit: e.target.value === '' ? undefined : Math.max(1, Number(e.target.value)) }))}
                  slotProps={{ htmlInput: { min: 1 } }}
                  sx={{ width: 90 }}
                />
                <Stack direction="row" spacing={0.5} sx={{ flexWrap: 'wrap' }}>
                  {BOARD_PALETTE.map((color) => (
                    <Box
                      key={color}
                      component="button"
                      type="button"
                      aria-label={`Colour ${color}`}
                      onClick={() => setEdits(changeColumn(edits, i, { color }))}
                      sx={{ width: 20, height: 20, borderRadius: '50%', bgcolor: color, cursor: 'pointer', border: 0, outline: c.color === color ? '2px solid #111' : 'none', outlineOffset: 1 }}
                    />
                  ))}
                </Stack>
                <IconButton aria-label={`Delete column ${c.label}`} disabled={edits.columns.length <= 1} onClick={() => askDelete(c.id)} data-testid={`column-delete-${c.id}`}>
                  <DeleteOutline />
                </IconButton>
              </Stack>
              {deleting === c.id && (
                <Alert severity="warning" sx={{ mt: 1 }}>
                  <Stack spacing={1}>
                    <span>Move {held.get(c.id) ?? 0} item(s) before deleting this column</span>
                    <Stack direction="row" spacing={1} sx={{ alignItems: 'center', flexWrap: 'wrap' }} useFlexGap>
                      <TextField size="small" select label="Move to" value={target} onChange={(e) => setTarget(e.target.value)} sx={{ minWidth: 160 }}>
                        {edits.columns
                          .filter((o) => o.id !== c.id)
                          .map((o) => (
                            <MenuItem key={o.id} value={o.id}>
                              {o.label}
                            </MenuItem>
                          ))}
                      </TextField>
                      <Button size="small" variant="contained" onClick={confirmDelete}>
                        Confirm
                      </Button>
                      <Button size="small" onClick={() => setDeleting(null)}>
                        Cancel
                      </Button>
                    </Stack>
                  </Stack>
                </Alert>
              )}
            </Box>
          ))}
        </Stack>
        <Stack direction="row" spacing={1} sx={{ mt: 2 }}>
          <TextField
            size="small"
            placeholder="New column name…"
            value={name}
            onChange={(e) => setName(e.target.value)}
            onKeyDown={(e) => {
              if (e.key === 'Enter') add();
            }}
            sx={{ flex: 1 }}
            slotProps={{ htmlInput: { 'data-testid': 'new-column-name' } }}
          />
          <Button variant="outlined" onClick={add}>
            Add
          </Button>
        </Stack>
      </DialogContent>
      <DialogActions>
        <Button onClick={onClose}>Cancel</Button>
        <Button variant="contained" onClick={() => onSave(edits)}>
          Save columns
        </Button>
      </DialogActions>
    </Dialog>
  );
}
