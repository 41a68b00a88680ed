// The currency page's converter: the full one of its own tab, and the quick
// one of the overview whose answer is a single line.
import { useState } from "react";
import { Box, Button, MenuItem, Paper, Stack, TextField, Typography } from "@mui/material";
import * as fx from "@/platform/services/currencies";
import { formatCurrencyAmount } from "@/platform/formats";
import { convertViaUsd, type Rates } from "./fx";

interface ConverterProps {
  codes: string[];
  rates: Rates;
  /** Symbols by currency code, used where the format does not know a code. */
  symbols?: Record<string, string>;
  /** The overview's quick converter: "1000 USD = €920.00" under the fields. */
  quick?: boolean;
}

export function Converter({ codes, rates, symbols = {}, quick = false }: ConverterProps) {
  const [amount, setAmount] = useState("1000");
  const [from, setFrom] = useState("USD");
  const [to, setTo] = useState("EUR");
  const [result, setResult] = useState<{ value: number; amount: string; from: string; to: string } | null>(null);
  async function convert() {
    const a = Number(amount);
    if (!a || !Number.isFinite(a)) return;
    let value: number;
    try {
      const r = await fx.convertCurrency(a, from, to);
      const v = (r?.data as Record<string, unknown> | undefined)?.amount;
      value = r?.success && typeof v === "number" ? v : convertViaUsd(a, from, to, rates);
    } catch {
      value = convertViaUsd(a, from, to, rates);
    }
    setResult({ value, amount, from, to });
  }
  const select = (label: string, v: string, set: (s: string) => void) => (
    <TextField size="small" select label={label} value={codes.includes(v) ? v : ""} onChange={(e) => (set(e.target.value), setResult(null))} sx={{ minWidth: 110 }}>
      {codes.map((c) => (
        <MenuItem key={c} value={c}>
          {c}
        </MenuItem>
      ))}
    </TextField>
  );
  const shown = result && formatCurrencyAmount(result.value, result.to, symbols[result.to]);
  return (
    <Stack spacing={2}>
      {/* The quick converter sits in a narrow column: its fields go one under another there. */}
      <Stack direction={quick ? "column" : { xs: "column", sm: "row" }} spacing={1}>
        <TextField size="small" label="Amount" value={amount} onChange={(e) => (setAmount(e.target.value), setResult(null))} slotProps={{ htmlInput: { "data-testid": "fx-amount" } }} />
        {select("From", from, setFrom)}
        {select("To", to, setTo)}
        <Button variant="contained" onClick={() => void convert()}>
          Convert
        </Button>
      </Stack>
      {result && quick && (
        <Typography data-testid="fx-quick-result" sx={{ overflowWrap: "anywhere" }}>
          {result.amount} {result.from} ={" "}
          <Box component="strong" sx={{ fontWeight: 700 }}>
            {shown}
          </Box>
        </Typography>
      )}
      {result && !quick && (
        <Paper variant="outlined" sx={{ p: 2 }} data-testid="fx-result">
          <Typography variant="caption">Result</Typography>
          <Typography variant="h5">{shown}</Typography>
          <Typography variant="body2" color="text.secondary">
            {result.amount} {result.from} at current organisation rates
          </Typography>
        </Paper>
      )}
    </Stack>
  );
}
