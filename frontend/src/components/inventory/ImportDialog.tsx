// One CSV import dialog for items and suppliers: template, file, preview, then one bulk upsert.
import { useState, type ReactNode } from "react";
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
import { TableFrame } from "@/kit";
import type { Item, ParsedRows } from "./stock";

export interface ImportCounts {
  created?: number;
  updated?: number;
  skipped?: number;
  /** Why rows were skipped. */
  errors?: unknown[];
}

/**
 * The import's result over every row of the file: the rows the page left out
 * count among the skipped, their reasons before the ones the import gave.
 */
export function wholeFileCounts(reply: ImportCounts, dropped: readonly string[]): ImportCounts & { reasons: string[] } {
  const sent = Array.isArray(reply.errors) ? reply.errors.map(String) : [];
  return { ...reply, skipped: (reply.skipped ?? 0) + dropped.length, reasons: [...dropped, ...sent] };
}

/** What differs between the item and the supplier import. */
export interface ImportKind {
  title: string;
  note: ReactNode;
  templateButton: string;
  template: string;
  templateFile: string;
  parse: (text: string) => ParsedRows;
  switchLabel: string;
  /** Preview headings with the value each shows. */
  columns: Array<[string, (r: Item) => unknown]>;
  preview: number;
  /** Heading line "Preview (n rows)" and the "Showing first" caption. */
  previewCount: boolean;
  errorsView: (errors: string[]) => ReactNode;
  importLabel: (rows: number) => string;
  doneText: (counts: ImportCounts) => string;
  send: (rows: Item[], updateExisting: boolean) => Promise<ImportCounts & { success: boolean; error?: unknown }>;
}

const cell = (v: unknown) => (v === undefined || v === null || v === "" ? "—" : String(v));
export const countsText = (r: ImportCounts) => `${r.created ?? 0} created, ${r.updated ?? 0} updated, ${r.skipped ?? 0} skipped.`;
const thrown = (err: unknown) => (typeof err === "string" ? err : err instanceof Error && err.message ? err.message : "Import failed");

export function ImportDialog({ kind, open, onClose, onImported }: { kind: ImportKind; open: boolean; onClose: () => void; onImported: () => void }) {
  const [file, setFile] = useState<string | null>(null);
  const [rows, setRows] = useState<Item[]>([]);
  const [errors, setErrors] = useState<string[]>([]);
  const [dropped, setDropped] = useState<string[]>([]);
  const [reasons, setReasons] = useState<string[]>([]);
  const [update, setUpdate] = useState(true);
  const [busy, setBusy] = useState(false);
  const [done, setDone] = useState<string | null>(null);
  const clear = () => {
    setFile(null);
    setRows([]);
    setErrors([]);
    setDropped([]);
    setReasons([]);
    setDone(null);
  };
  const close = () => {
    clear();
    setUpdate(true);
    onClose();
  };
  async function pick(input: HTMLInputElement) {
    const f = input.files?.[0];
    input.value = "";
    if (!f) return;
    clear();
    setFile(f.name);
    const parsed = kind.parse(await f.text());
    setRows(parsed.rows);
    setErrors(parsed.errors);
    setDropped(parsed.dropped ?? []);
  }
  async function run() {
    setBusy(true);
    try {
      const r = await kind.send(rows, update);
      if (r.success) {
        const whole = wholeFileCounts(r, dropped);
        setDone(kind.doneText(whole));
        setReasons(whole.reasons);
        setErrors([]);
        onImported();
      } else setErrors([String(r.error || "Import failed")]);
    } catch (err) {
      setErrors([thrown(err)]);
    } finally {
      setBusy(false);
    }
  }
  const n = rows.length;
  return (
    <Dialog open={open} onClose={close} maxWidth="md" fullWidth>
      <DialogTitle>{kind.title}</DialogTitle>
      <DialogContent>
        <Stack spacing={2}>
          <Typography variant="body2">{kind.note}</Typography>
          <Stack direction="row" spacing={1} alignItems="center" flexWrap="wrap" useFlexGap>
            <Button onClick={() => downloadCsv(kind.template, kind.templateFile)}>{kind.templateButton}</Button>
            <Button component="label" variant="outlined">
              Choose file
              <input hidden type="file" accept=".csv,text/csv" onChange={(e) => void pick(e.currentTarget)} />
            </Button>
            {file && <Chip label={file} onDelete={clear} sx={{ maxWidth: "100%" }} />}
          </Stack>
          <FormControlLabel control={<Switch checked={update} onChange={(e) => setUpdate(e.target.checked)} />} label={kind.switchLabel} />
          {errors.length > 0 && <Alert severity="warning">{kind.errorsView(errors)}</Alert>}
          {done && (
            <Alert severity={reasons.length ? "warning" : "success"} data-testid="import-result">
              {done}
              {reasons.length > 0 && (
                <Stack component="ul" sx={{ m: 0, mt: 0.5, pl: 2.5 }} data-testid="import-skipped">
                  {reasons.slice(0, 10).map((e, i) => (
                    <li key={i}>{e}</li>
                  ))}
                  {reasons.length > 10 && <li>+{reasons.length - 10} more</li>}
                </Stack>
              )}
            </Alert>
          )}
          {n > 0 && (
            <>
              {kind.previewCount && (
                <Typography variant="subtitle2">
                  Preview ({n} {n === 1 ? "row" : "rows"})
                </Typography>
              )}
              <TableFrame>
                <Table size="small" sx={{ "& td": { overflowWrap: "anywhere" } }}>
                  <TableHead>
                    <TableRow>
                      {kind.columns.map(([h]) => (
                        <TableCell key={h}>{h}</TableCell>
                      ))}
                    </TableRow>
                  </TableHead>
                  <TableBody>
                    {rows.slice(0, kind.preview).map((r, i) => (
                      <TableRow key={i}>
                        {kind.columns.map(([h, get]) => (
                          <TableCell key={h}>{cell(get(r))}</TableCell>
                        ))}
                      </TableRow>
                    ))}
                  </TableBody>
                </Table>
              </TableFrame>
              {kind.previewCount && n > kind.preview && (
                <Typography variant="caption">
                  Showing first {kind.preview} of {n}
                </Typography>
              )}
            </>
          )}
        </Stack>
      </DialogContent>
      <DialogActions>
        <Button onClick={close}>Close</Button>
        <Button variant="contained" disabled={!n || busy} onClick={() => void run()}>
          {kind.importLabel(n)}
        </Button>
      </DialogActions>
    </Dialog>
  );
}
