// Fiscal device service: settings, registration, fiscal days and the
// fiscalisation of sales and credit notes.
import { command, type Doc, type Envelope, type Opt } from "../bridge/command";
import { opt } from "../bridge/envelope";

/** The fiscal result: its own success, data, error, skipped and warning. */
export interface FiscalResult extends Envelope<Doc> {
  skipped?: boolean;
  warning?: string;
}

export interface FiscaliseSaleInput {
  orderId?: string | null;
  invoiceNo: string;
  items: unknown[];
  payments: unknown[];
  taxEnabled?: boolean | null;
}

export interface RegisterDeviceInput {
  environment: string;
  deviceId: number;
  deviceSerialNo: string;
  activationKey: string;
  deviceModelName?: string | null;
  deviceModelVersion?: string | null;
}

type None = Record<string, never>;

export const fiscalCommands = {
  getSettings: command<None, Envelope<{ settings: Doc | null; state: Doc | null }>>("fiscal_get_settings_cmd"),
  updateSettings: command<{ patch: unknown }, Envelope<null>>("fiscal_update_settings_cmd"),
  registerDevice: command<
    {
      environment: string;
      deviceId: number;
      deviceSerialNo: string;
      activationKey: string;
      deviceModelName: Opt<string>;
      deviceModelVersion: Opt<string>;
    },
    Envelope<Doc>
  >("fiscal_register_device_cmd"),
  verifyTaxpayer: command<{ deviceId: number; activationKey: string; environment: string }, Envelope<Doc>>(
    "fiscal_verify_taxpayer_cmd",
  ),
  pingDevice: command<None, Envelope<Doc>>("fiscal_ping_device_cmd"),
  syncConfig: command<None, Envelope<Doc>>("fiscal_sync_config_cmd"),
  refreshStatus: command<None, Envelope<Doc>>("fiscal_refresh_status_cmd"),
  openDay: command<None, Envelope<Doc>>("fiscal_open_day_cmd"),
  closeDay: command<None, Envelope<Doc>>("fiscal_close_day_cmd"),
  fiscaliseSale: command<
    { orderId: Opt<string>; invoiceNo: string; items: unknown[]; payments: unknown[]; taxEnabled: Opt<boolean> },
    FiscalResult
  >("fiscal_fiscalise_sale_cmd"),
  fiscaliseCreditNote: command<{ orderId: string; receiptNotes: Opt<string> }, FiscalResult>(
    "fiscal_fiscalise_credit_note_cmd",
  ),
};

export const getZimraFiscalSettings = () => fiscalCommands.getSettings({});
export const updateZimraFiscalSettings = (patch: unknown) => fiscalCommands.updateSettings({ patch });
export const registerZimraFiscalDevice = (input: RegisterDeviceInput) =>
  fiscalCommands.registerDevice({
    environment: input.environment,
    deviceId: input.deviceId,
    deviceSerialNo: input.deviceSerialNo,
    activationKey: input.activationKey,
    deviceModelName: opt(input.deviceModelName),
    deviceModelVersion: opt(input.deviceModelVersion),
  });
export const verifyZimraTaxpayer = (deviceId: number, activationKey: string, environment: string) =>
  fiscalCommands.verifyTaxpayer({ deviceId, activationKey, environment });
export const pingZimraDevice = () => fiscalCommands.pingDevice({});
export const syncZimraFiscalConfig = () => fiscalCommands.syncConfig({});
export const refreshZimraFiscalStatus = () => fiscalCommands.refreshStatus({});
export const openZimraFiscalDay = () => fiscalCommands.openDay({});
export const closeZimraFiscalDay = () => fiscalCommands.closeDay({});
export const fiscalisePosSale = (input: FiscaliseSaleInput) =>
  fiscalCommands.fiscaliseSale({
    orderId: opt(input.orderId),
    invoiceNo: input.invoiceNo,
    items: input.items,
    payments: input.payments,
    taxEnabled: opt(input.taxEnabled),
  });
export const fiscalisePosCreditNote = (orderId: string, receiptNotes?: string | null) =>
  fiscalCommands.fiscaliseCreditNote({ orderId, receiptNotes: opt(receiptNotes) });
