// One CSV import dialog for items and suppliers: template, file, preview, then one bulk upsert.
// The preview's counts are the import's own answer for the file (a dry run),
// so what it says will be skipped is what the import then skips.
import { useRef, useState, type ReactNode } from "react";
import {
  Alert,
  Button,
  Chip,
  Dialog,
  DialogActions,
  LinearProgress,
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
  send: (rows: Item[], updateExisting: boolean, dryRun?: boolean) => Promise<ImportCounts & { success: boolean; error?: unknown }>;
}

/** What the import will do with the file, or did: its counts' text and the skipped rows' reasons. */
interface Outcome {
  done: boolean;
  text: string;
  reasons: string[];
}

const cell = (v: unknown) => (v === undefined || v === null || v === "" ? "—" : String(v));
export const countsText = (r: ImportCounts) => `${r.created ?? 0} created, ${r.updated ?? 0} updated, ${r.skipped ?? 0} skipped.`;
export const checkText = (r: ImportCounts) => `On import: ${countsText(r)}`;
const thrown = (err: unknown) => (typeof err === "string" ? err : err instanceof Error && err.message ? err.message : "Import failed");

export function ImportDialog({ kind, open, onClose, onImported }: { kind: ImportKind; open: boolean; onClose: () => void; onImported: () => void }) {
  const [file, setFile] = useState<string | null>(null);
  const [rows, setRows] = useState<Item[]>([]);
  const [errors, setErrors] = useState<string[]>([]);
  const [dropped, setDropped] = useState<string[]>([]);
  const [outcome, setOutcome] = useState<Outcome | null>(null);
  const [checking, setChecking] = useState(false);
  const [update, setUpdate] = useState(true);
  const [busy, setBusy] = useState(false);
  // The newest dry run: an answer to an earlier file or setting is dropped.
  const asked = useRef(0);
  const clear = () => {
    asked.current += 1;
    setFile(null);
    setRows([]);
    setErrors([]);
    setDropped([]);
    setOutcome(null);
    setChecking(false);
  };
  const close = () => {
    clear();
    setUpdate(true);
    onClose();
  };
  async function check(sent: Item[], left: string[], updateExisting: boolean) {
    const ask = ++asked.current;
    setOutcome(null);
    if (!sent.length) return;
    setChecking(true);
    try {
      const r = await kind.send(sent, updateExisting, true);
      if (ask !== asked.current) return;
      if (r.success) {
        const whole = wholeFileCounts(r, left);
        setOutcome({ done: false, text: checkText(whole), reasons: whole.reasons });
        setErrors([]);
      } else setErrors([String(r.error || "The file could not be checked")]);
    } catch (err) {
      if (ask === asked.current) setErrors([thrown(err)]);
    } finally {
      if (ask === asked.current) setChecking(false);
    }
  }
  async function pick(input: HTMLInputElement) {
    const f = input.files?.[0];
    input.value = "";
    if (!f) return;
    clear();
    setFile(f.name);
    const parsed = kind.parse(await f.text());
    const left = parsed.dropped ?? [];
    setRows(parsed.rows);
    setDropped(left);
    // Rows the page could not send are named with the import's own answer.
    setErrors(parsed.rows.length ? [] : parsed.errors);
    void check(parsed.rows, left, update);
  }
  function setUpdating(on: boolean) {
    setUpdate(on);
    if (!outcome?.done) void check(rows, dropped, on);
  }
  async function run() {
    setBusy(true);
    asked.current += 1;
    setChecking(false);
    try {
      const r = await kind.send(rows, update);
      if (r.success) {
        const whole = wholeFileCounts(r, dropped);
        setOutcome({ done: true, text: kind.doneText(whole), reasons: whole.reasons });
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
          <FormControlLabel control={<Switch checked={update} onChange={(e) => setUpdating(e.target.checked)} />} label={kind.switchLabel} />
          {errors.length > 0 && <Alert severity="warning">{kind.errorsView(errors)}</Alert>}
          {checking && <LinearProgress aria-label="Checking the file" data-testid="import-checking" />}
          {outcome && (
            <Alert severity={outcome.reasons.length ? "warning" : outcome.done ? "success" : "info"} data-testid={outcome.done ? "import-result" : "import-check"}>
              {outcome.text}
              {outcome.reasons.length > 0 && (
                <Stack component="ul" sx={{ m: 0, mt: 0.5, pl: 2.5, overflowWrap: "anywhere" }} data-testid="import-skipped">
                  {outcome.reasons.slice(0, 10).map((e, i) => (
                    <li key={i}>{e}</li>
                  ))}
                  {outcome.reasons.length > 10 && <li>+{outcome.reasons.length - 10} more</li>}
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
