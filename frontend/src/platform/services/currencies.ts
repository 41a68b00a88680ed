// Currencies service: currencies and exchange rates.
import { command, type Doc, type Envelope, type Opt } from "../bridge/command";
import { opt, reduceDelete } from "../bridge/envelope";

export interface CurrencyInput {
  code: string;
  symbol: string;
  decimals: number;
}

export const currenciesCommands = {
  getAllCurrencies: command<Record<string, never>, Envelope<Doc[]>>("currencies_get_all_currencies_cmd"),
  getCurrency: command<{ currencyId: string }, Envelope<Doc | null>>("currencies_get_currency_cmd"),
  getCurrencyByCode: command<{ code: string }, Envelope<Doc | null>>("currencies_get_currency_by_code_cmd"),
  createCurrency: command<{ data: CurrencyInput }, Envelope<Doc>>("currencies_create_currency_cmd"),
  updateCurrency: command<{ currencyId: string; data: unknown }, Envelope<Doc | null>>("currencies_update_currency_cmd"),
  deleteCurrency: command<{ currencyId: string }, Envelope<boolean>>("currencies_delete_currency_cmd"),
  getUsdExchangeRates: command<Record<string, never>, Envelope<{ lastUpdated?: string; rates?: Record<string, number> }>>(
    "currencies_get_usd_exchange_rates_cmd",
  ),
  updateExchangeRates: command<{ rates: unknown; base: Opt<string> }, Envelope<Doc | null>>(
    "currencies_update_exchange_rates_cmd",
  ),
  convertCurrency: command<{ amount: number; fromCode: string; toCode: string }, Envelope<Doc>>(
    "currencies_convert_currency_cmd",
  ),
};

export const getAllCurrencies = () => currenciesCommands.getAllCurrencies({});
export const getCurrency = (currencyId: string) => currenciesCommands.getCurrency({ currencyId });
export const getCurrencyByCode = (code: string) => currenciesCommands.getCurrencyByCode({ code });
export const createCurrency = (data: CurrencyInput) =>
  currenciesCommands.createCurrency({ data: { code: data.code, symbol: data.symbol, decimals: data.decimals } });
export const updateCurrency = (currencyId: string, data: unknown) =>
  currenciesCommands.updateCurrency({ currencyId, data });
export async function deleteCurrency(currencyId: string) {
  return reduceDelete(await currenciesCommands.deleteCurrency({ currencyId }), "Failed to delete currency");
}
export const getUsdExchangeRates = () => currenciesCommands.getUsdExchangeRates({});
export const updateExchangeRates = (rates: unknown, base?: string | null) =>
  currenciesCommands.updateExchangeRates({ rates, base: opt(base) });
export const convertCurrency = (amount: number, fromCode: string, toCode: string) =>
  currenciesCommands.convertCurrency({ amount, fromCode, toCode });
