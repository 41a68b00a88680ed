// Conversions through the dollar over the page's own rate table, and amounts in a currency.
import { toCsv } from "@/platform/files";

export type Rates = Record<string, number>;

const rateOf = (rates: Rates, code: string) => {
  const r = rates[code];
  return typeof r === "number" && r !== 0 && Number.isFinite(r) ? r : 1;
};

export function convertViaUsd(amount: number, from: string, to: string, rates: Rates): number {
  const usd = from === "USD" ? amount : amount / rateOf(rates, from);
  return to === "USD" ? usd : usd * rateOf(rates, to);
}

export function ratesCsv(currencies: Array<Record<string, unknown>>, rates: Rates): string {
  return toCsv(
    ["Code", "Symbol", "Decimals", "Rate per 1 USD"],
    currencies.map((c) => {
      const code = String(c.code ?? "");
      return [code, String(c.symbol ?? ""), typeof c.decimals === "number" ? c.decimals : 2, rates[code]];
    }),
  );
}
