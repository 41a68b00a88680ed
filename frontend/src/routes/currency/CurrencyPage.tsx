// Currencies, the rate table against the dollar, a converter and payroll in any currency.
import { useCallback, useEffect, useState } from "react";
import {
  Box,
  Button,
  Chip,
  Dialog,
  DialogActions,
  DialogContent,
  DialogTitle,
  MenuItem,
  Paper,
  Stack,
  Tab,
  Table,
  TableBody,
  TableCell,
  TableRow,
  Tabs,
  TextField,
  Typography,
} from "@mui/material";
import { BarChart } from "@mui/x-charts";
import { Link as RouterLink } from "react-router";
import { useAuth } from "@/platform/session";
import { useCurrentModuleAccess } from "@/platform/session/access";
import { downloadCsv, todayUtc } from "@/platform/files";
import * as fx from "@/platform/services/currencies";
import { getPayrollRecordsPage } from "@/platform/services/payroll";
import { idText } from "@/components/pos/catalogue";
import { convertViaUsd, ratesCsv, type Rates } from "@/components/currency/fx";
import { formatCurrencyAmount } from "@/platform/formats";
import { Converter } from "@/components/currency/Converter";
import { NoticeSnackbar, FigureTiles, PageHead, Spinner, type PageNote, noteMessage, TableFrame, HeadRow, TabStrip, RefusalNote } from "@/kit";
import { rowsOf, errorOf } from "@/platform/bridge/replies";

type Doc = Record<string, unknown>;
const num = (t: string) => (Number.isFinite(Number(t)) ? Number(t) : 0);

export default function CurrencyPage() {
  const { user } = useAuth();
  const access = useCurrentModuleAccess();
  // Pay is for those who may read it; the currencies and rates are the owner's to change.
  const seesPay = access.mayRun("payroll_get_records_for_current_org_cmd");
  const manageRefusal = access.refusalOf("currencies_update_currency_cmd");
  const companyId = typeof user?.publicMetadata?.companyId === "string" ? user.publicMetadata.companyId : "";
  const [currencies, setCurrencies] = useState<Doc[]>([]);
  const [rates, setRates] = useState<Rates>({ USD: 1 });
  const [updated, setUpdated] = useState<string | null>(null);
  const [payroll, setPayroll] = useState(0);
  const [loading, setLoading] = useState(true);
  const [tab, setTab] = useState(0);
  const [display, setDisplay] = useState("USD");
  const [edit, setEdit] = useState<{ doc: Doc | null; code: string; symbol: string; decimals: string; rate: string } | null>(null);
  const [rateForm, setRateForm] = useState<Record<string, string> | null>(null);
  const [note, setNote] = useState<PageNote | null>(null);

  const load = useCallback(async () => {
    if (!companyId) return setLoading(false);
    setLoading(true);
    const [c, r, p] = await Promise.allSettled([fx.getAllCurrencies(), fx.getUsdExchangeRates(), seesPay ? getPayrollRecordsPage("", "all", 0, 1) : Promise.resolve(null)]);
    try {
      if (c.status === "rejected" && r.status === "rejected") throw c.reason;
      if (c.status === "fulfilled" && c.value?.success) setCurrencies(rowsOf(c.value));
      const rd = (r.status === "fulfilled" && r.value?.success ? r.value.data : null) as Doc | null;
      if (rd && rd.rates && typeof rd.rates === "object") setRates(rd.rates as Rates);
      if (rd && typeof rd.lastUpdated === "string") setUpdated(rd.lastUpdated);
      // The net over every payroll record, as the back end counts it.
      if (p.status === "fulfilled" && p.value?.success && p.value.data) setPayroll(p.value.data.figures.net);
    } catch {
      setNote({ ok: false, text: "Failed to load currency data" });
    } finally {
      setLoading(false);
    }
  }, [companyId, seesPay]);
  useEffect(() => {
    void load();
  }, [load]);

  const codes = currencies.map((c) => String(c.code ?? "")).filter(Boolean);
  const symbols = Object.fromEntries(currencies.map((c) => [String(c.code ?? ""), String(c.symbol ?? "")]));
  const others = codes.filter((c) => c !== "USD");
  const symbolOf = (code: string) => String(currencies.find((c) => c.code === code)?.symbol ?? "");

  async function saveCurrency() {
    if (!edit) return;
    const code = edit.code.trim().toUpperCase();
    if (!code || !edit.symbol.trim()) return setNote({ ok: false, text: "Code and symbol are required" });
    const decimals = num(edit.decimals) || 2;
    const record = { code, symbol: edit.symbol, decimals };
    const r = edit.doc ? await fx.updateCurrency(idText(edit.doc._id), record) : await fx.createCurrency(record);
    if (!r?.success) return setNote({ ok: false, text: edit.doc ? "Update failed" : errorOf(r, "Create failed") });
    if (edit.rate.trim() && code !== "USD") {
      const typed = num(edit.rate);
      await fx.updateExchangeRates({ ...rates, [code]: typed || (edit.doc ? (rates[code] ?? 1) : 1) }, null).catch(() => {});
    }
    setNote({ ok: true, text: edit.doc ? "Currency updated" : "Currency added" });
    setEdit(null);
    void load();
  }
  async function saveRates() {
    if (!rateForm) return;
    const table: Rates = Object.fromEntries(codes.map((c) => [c, c === "USD" ? 1 : num(rateForm[c] ?? "")]));
    try {
      const r = await fx.updateExchangeRates(table, null);
      if (!r?.success) return setNote({ ok: false, text: errorOf(r, "Failed to update rates") });
      setNote({ ok: true, text: "Exchange rates updated" });
      setRateForm(null);
      void load();
    } catch (err) {
      setNote({ ok: false, text: typeof err === "string" ? err : "Failed to update rates" });
    }
  }
  async function remove(c: Doc) {
    try {
      const r = await fx.deleteCurrency(idText(c._id));
      setNote({ ok: r.success, text: r.success ? "Currency removed" : r.error || "Delete failed" });
      if (r.success) void load();
    } catch (err) {
      setNote({ ok: false, text: typeof err === "string" ? err : "Delete failed" });
    }
  }

  if (loading) return <Spinner />;
  const chart = others.map((c) => ({ code: c, rate: rates[c] ?? 0 })).sort((a, b) => b.rate - a.rate);
  return (
    <Stack spacing={2} sx={{ minWidth: 0 }}>
      <PageHead
        overline="Finance tools"
        title="Multi-Currency"
        line="Manage exchange rates, convert amounts, and view payroll in any currency."
        actions={
          <Stack direction="row" spacing={1} flexWrap="wrap" useFlexGap>
            {access.canAccessModule("payroll") && (
              <Button component={RouterLink} to="/payroll" variant="text">
                Open payroll
              </Button>
            )}
            <Button variant="outlined" onClick={() => downloadCsv(ratesCsv(currencies, rates), `exchange-rates-${todayUtc()}.csv`, "text/csv")}>
              Export CSV
            </Button>
            <Button variant="outlined" onClick={() => void load()}>
              Refresh
            </Button>
            {!manageRefusal && (
              <>
                <Button variant="outlined" onClick={() => setRateForm(Object.fromEntries(codes.map((c) => [c, c === "USD" ? "1" : rates[c] !== undefined ? String(rates[c]) : ""])))}>
                  Edit rates
                </Button>
                <Button variant="contained" onClick={() => setEdit({ doc: null, code: "", symbol: "", decimals: "2", rate: "" })}>
                  Add currency
                </Button>
              </>
            )}
          </Stack>
        }
      >
        <RefusalNote reason={manageRefusal} />
        {updated && (
          <Typography variant="caption">
            Rates last updated: {new Date(updated).toLocaleString("en-US", { dateStyle: "medium", timeStyle: "short" })}
          </Typography>
        )}
      </PageHead>
      <FigureTiles
        tiles={[
          ["Currencies", String(codes.length), ""],
          ["FX pairs", String(others.length), "Base: USD"],
          ...(seesPay
            ? ([
                ["Payroll (USD)", formatCurrencyAmount(payroll, "USD"), "Total net processed"],
                ["Payroll converted", formatCurrencyAmount(convertViaUsd(payroll, "USD", display, rates), display, symbolOf(display)), `In ${display}`],
              ] as Array<[string, string, string]>)
            : []),
        ]}
      >
        <TextField select label="Display currency" value={codes.includes(display) ? display : ""} onChange={(e) => setDisplay(e.target.value)}>
          {codes.map((c) => (
            <MenuItem key={c} value={c}>
              {c}
            </MenuItem>
          ))}
        </TextField>
      </FigureTiles>
      <TabStrip value={tab} onChange={(v: number) => setTab(v)}>
        <Tab label="Overview" />
        <Tab label={`Currencies (${currencies.length})`} />
        <Tab label="Converter" />
        {seesPay && <Tab label="Payroll FX" />}
      </TabStrip>
      {tab === 0 && (
        <Box sx={{ display: "grid", gap: 2, gridTemplateColumns: { xs: "1fr", md: "2fr 1fr" } }}>
          <Paper variant="outlined" sx={{ p: 2, minWidth: 0 }}>
            <Typography variant="subtitle1">Exchange rates (per 1 USD)</Typography>
            {chart.length ? (
              <BarChart height={260} hideLegend xAxis={[{ scaleType: "band", data: chart.map((c) => c.code) }]} series={[{ data: chart.map((c) => c.rate), label: "Units per 1 USD" }]} />
            ) : (
              <Typography>Add currencies to see rate chart.</Typography>
            )}
          </Paper>
          <Paper variant="outlined" sx={{ p: 2 }}>
            <Typography variant="subtitle1" sx={{ mb: 1 }}>
              Quick converter
            </Typography>
            <Converter codes={codes} rates={rates} symbols={symbols} quick />
          </Paper>
        </Box>
      )}
      {tab === 1 && (
        <TableFrame>
          <Table size="small">
            <HeadRow cells={manageRefusal ? ["Code", "Symbol", "Decimals", "Rate / USD"] : ["Code", "Symbol", "Decimals", "Rate / USD", "Actions"]} nowrap={false} />
            <TableBody>
              {currencies.length === 0 ? (
                <TableRow>
                  <TableCell colSpan={manageRefusal ? 4 : 5}>No currencies yet.</TableCell>
                </TableRow>
              ) : (
                currencies.map((c) => {
                  const code = String(c.code ?? "");
                  return (
                    <TableRow key={idText(c._id) || code} data-testid="currency-row">
                      <TableCell>{code}</TableCell>
                      <TableCell>{String(c.symbol ?? "")}</TableCell>
                      <TableCell>{typeof c.decimals === "number" ? c.decimals : 2}</TableCell>
                      <TableCell>
                        {code === "USD" ? <Chip size="small" label="Base" /> : rates[code] !== undefined ? rates[code].toLocaleString(undefined, { maximumFractionDigits: 4 }) : "—"}
                      </TableCell>
                      {!manageRefusal && <TableCell>
                        <Button
                          size="small"
                          onClick={() =>
                            setEdit({
                              doc: c,
                              code,
                              symbol: String(c.symbol ?? ""),
                              decimals: String(typeof c.decimals === "number" ? c.decimals : 2),
                              rate: code === "USD" ? "1" : rates[code] !== undefined ? String(rates[code]) : "",
                            })
                          }
                        >
                          Edit
                        </Button>
                        {code !== "USD" && (
                          <Button size="small" color="error" onClick={() => void remove(c)}>
                            Delete
                          </Button>
                        )}
                      </TableCell>}
                    </TableRow>
                  );
                })
              )}
            </TableBody>
          </Table>
        </TableFrame>
      )}
      {tab === 2 && (
        <Paper variant="outlined" sx={{ p: 2 }}>
          <Typography variant="subtitle1" sx={{ mb: 1 }}>
            Currency converter
          </Typography>
          <Converter codes={codes} rates={rates} symbols={symbols} />
        </Paper>
      )}
      {tab === 3 && seesPay && (
        <Stack spacing={1}>
          <Typography variant="body2">Total net payroll processed in your organisation, converted from USD using stored rates.</Typography>
          <TableFrame>
            <Table size="small">
              <HeadRow cells={["Currency", "Converted payroll", "Rate / USD"]} nowrap={false} />
              <TableBody>
                {codes.map((c) => (
                  <TableRow key={c}>
                    <TableCell>
                      {c}
                      {symbolOf(c) ? ` (${symbolOf(c)})` : ""}
                    </TableCell>
                    <TableCell>{formatCurrencyAmount(convertViaUsd(payroll, "USD", c, rates), c, symbolOf(c))}</TableCell>
                    <TableCell>{rates[c] !== undefined ? rates[c].toLocaleString() : "—"}</TableCell>
                  </TableRow>
                ))}
              </TableBody>
            </Table>
          </TableFrame>
        </Stack>
      )}
      <Dialog open={!!edit} onClose={() => setEdit(null)} maxWidth="xs" fullWidth>
        <DialogTitle>{edit?.doc ? "Edit currency" : "Add currency"}</DialogTitle>
        {edit && (
          <DialogContent>
            <Stack spacing={2} sx={{ pt: 1 }}>
              <TextField label="Code" placeholder="EUR" value={edit.code} disabled={!!edit.doc} onChange={(e) => setEdit({ ...edit, code: e.target.value.toUpperCase() })} slotProps={{ htmlInput: { "data-testid": "currency-code" } }} />
              <TextField label="Symbol" placeholder="€" value={edit.symbol} onChange={(e) => setEdit({ ...edit, symbol: e.target.value })} slotProps={{ htmlInput: { "data-testid": "currency-symbol" } }} />
              <TextField label="Decimals" type="number" value={edit.decimals} onChange={(e) => setEdit({ ...edit, decimals: e.target.value })} />
              {edit.code !== "USD" && (
                <TextField label="Exchange rate (units per 1 USD)" type="number" value={edit.rate} onChange={(e) => setEdit({ ...edit, rate: e.target.value })} slotProps={{ htmlInput: { "data-testid": "currency-rate" } }} />
              )}
            </Stack>
          </DialogContent>
        )}
        <DialogActions>
          <Button onClick={() => setEdit(null)}>Cancel</Button>
          <Button variant="contained" onClick={() => void saveCurrency()}>
            Save
          </Button>
        </DialogActions>
      </Dialog>
      <Dialog open={!!rateForm} onClose={() => setRateForm(null)} maxWidth="xs" fullWidth>
        <DialogTitle>
          Edit exchange rates
          <Typography variant="body2" color="text.secondary">
            Rates express how many units of each currency equal 1 USD.
          </Typography>
        </DialogTitle>
        {rateForm && (
          <DialogContent>
            <Stack spacing={2} sx={{ pt: 1 }}>
              {codes.map((c) => (
                <TextField key={c} label={c} type="number" value={c === "USD" ? "1" : (rateForm[c] ?? "")} disabled={c === "USD"} onChange={(e) => setRateForm({ ...rateForm, [c]: e.target.value })} />
              ))}
            </Stack>
          </DialogContent>
        )}
        <DialogActions>
          <Button onClick={() => setRateForm(null)}>Cancel</Button>
          <Button variant="contained" onClick={() => void saveRates()}>
            Save rates
          </Button>
        </DialogActions>
      </Dialog>
      <NoticeSnackbar message={noteMessage(note)} onClose={() => setNote(null)} testId="page-note" />
    </Stack>
  );
}
