// The fiscal device dialog of the till: settings, registration and the fiscal day.
// Settings and registration are the organisation owner's; members see the day.
import { useEffect, useRef, useState } from "react";
import {
  Alert,
  Box,
  Button,
  Chip,
  CircularProgress,
  Dialog,
  DialogActions,
  DialogContent,
  DialogTitle,
  FormControlLabel,
  MenuItem,
  Stack,
  Switch,
  TextField,
  Typography,
} from "@mui/material";
import { ErrorNote, SERVICES } from "@/kit";
import * as fiscal from "@/platform/services/fiscal";

type Reply = { success?: boolean; error?: string; data?: unknown } | null | undefined;

interface Form {
  enabled: boolean;
  environment: string;
  deviceId: string;
  serial: string;
  activationKey: string;
  modelName: string;
  modelVersion: string;
  currency: string;
  taxInclusive: boolean;
  cert: string;
  key: string;
}

const START: Form = {
  enabled: false,
  environment: "test",
  deviceId: "",
  serial: "",
  activationKey: "",
  modelName: "VarkonaPOS",
  modelVersion: "v1",
  currency: "USD",
  taxInclusive: true,
  cert: "",
  key: "",
};

const TEST_HOST = "fdmsapitest.zimra.co.zw";
const str = (v: unknown) => (typeof v === "string" ? v : undefined);
/** Where a message shows: beside the control that was used. */
type Place = "register" | "day" | "save";
type Msg = { ok: boolean; text: string; warn?: boolean; at: Place };

/** The dialog's message, in plain words with the original under Details, brought into view. */
export function FiscalMessage({ msg, at }: { msg: Msg | null; at: Place }) {
  const ref = useRef<HTMLDivElement>(null);
  useEffect(() => {
    ref.current?.scrollIntoView?.({ block: "nearest" });
  }, [msg]);
  if (!msg || msg.at !== at) return null;
  return (
    <Box ref={ref} data-testid={`fiscal-message-at-${at}`}>
      {msg.ok ? (
        <Alert severity={msg.warn ? "warning" : "success"} data-testid="fiscal-message">
          {msg.text}
        </Alert>
      ) : (
        <ErrorNote error={msg.text} service={SERVICES.tax} testId="fiscal-message" />
      )}
    </Box>
  );
}

const errOf = (e: unknown) => (typeof e === "string" ? e : e instanceof Error ? e.message : String(e));

export function deviceIdNumber(text: string): number {
  const n = Number(text);
  return text.trim() && Number.isFinite(n) ? n : 0;
}

export function settingsPatch(f: Form): Record<string, unknown> {
  const patch: Record<string, unknown> = {
    enabled: f.enabled,
    environment: f.environment,
    deviceId: deviceIdNumber(f.deviceId),
    deviceSerialNo: f.serial,
    deviceModelName: f.modelName,
    deviceModelVersion: f.modelVersion,
    receiptCurrency: f.currency,
    taxInclusive: f.taxInclusive,
  };
  if (f.activationKey) patch.activationKey = f.activationKey;
  if (f.cert.trim()) patch.certificatePem = f.cert.trim();
  if (f.key.trim()) patch.privateKeyPem = f.key.trim();
  return patch;
}

export interface FiscalPanelProps {
  open: boolean;
  onClose: () => void;
  /** The organisation owner sees the settings and registration. */
  isOwner: boolean;
}

export function FiscalPanel({ open, onClose, isOwner }: FiscalPanelProps) {
  const [form, setForm] = useState<Form>(START);
  const [loading, setLoading] = useState(false);
  const [busy, setBusy] = useState(false);
  const [msg, setMsg] = useState<Msg | null>(null);
  const [taxPayer, setTaxPayer] = useState<string | undefined>();
  const [hasCert, setHasCert] = useState(false);
  const [dayStatus, setDayStatus] = useState<string | undefined>();
  const [dayNo, setDayNo] = useState<number | undefined>();
  const set = <K extends keyof Form>(k: K, v: Form[K]) => setForm((f) => ({ ...f, [k]: v }));

  async function loadState(full: boolean) {
    const r = (await fiscal.getZimraFiscalSettings()) as Reply;
    if (!r?.success || !r.data) return;
    const { settings, state } = r.data as { settings?: Record<string, unknown> | null; state?: Record<string, unknown> | null };
    if (settings) {
      setHasCert(settings.hasCertificate === true);
      if (full) {
        setForm((f) => ({
          ...f,
          enabled: settings.enabled === true,
          environment: str(settings.environment) ?? "test",
          deviceId: settings.deviceId ? String(settings.deviceId) : "",
          serial: str(settings.deviceSerialNo) ?? "",
          modelName: str(settings.deviceModelName) ?? "VarkonaPOS",
          modelVersion: str(settings.deviceModelVersion) ?? "v1",
          currency: str(settings.receiptCurrency) ?? "USD",
          taxInclusive: settings.taxInclusive !== false,
        }));
        setTaxPayer(str(settings.taxPayerName));
      }
    }
    if (state) {
      setDayStatus(str(state.fiscalDayStatus));
      setDayNo(typeof state.fiscalDayNo === "number" ? state.fiscalDayNo : undefined);
    }
  }

  useEffect(() => {
    if (!open) return;
    setMsg(null);
    setLoading(true);
    loadState(true)
      .catch(() => {})
      .finally(() => setLoading(false));
  }, [open]);

  async function run(name: string, op: () => Promise<unknown>, after?: (r: Reply) => Promise<void> | void) {
    setBusy(true);
    setMsg(null);
    try {
      const r = (await op()) as Reply;
      if (!r?.success) setMsg({ ok: false, text: r?.error || `${name} failed`, at: "day" });
      else {
        setMsg({ ok: true, text: `${name} succeeded.`, at: "day" });
        await after?.(r);
      }
    } catch (err) {
      setMsg({ ok: false, text: errOf(err), at: "day" });
    } finally {
      setBusy(false);
    }
  }

  async function save() {
    setBusy(true);
    setMsg(null);
    try {
      const r = (await fiscal.updateZimraFiscalSettings(settingsPatch(form))) as Reply;
      if (!r?.success) setMsg({ ok: false, text: r?.error || "Failed to save", at: "save" });
      else {
        // Fiscalisation on without a device certificate: the reply says that sales wait.
        const notice = (r.data as { notice?: unknown } | null | undefined)?.notice;
        const waits = typeof notice === "string" && notice !== "";
        setMsg({ ok: true, warn: waits, text: waits ? notice : "ZIMRA settings saved.", at: "save" });
        setForm((f) => ({ ...f, cert: "", key: "" }));
      }
    } catch (err) {
      setMsg({ ok: false, text: errOf(err), at: "save" });
    } finally {
      setBusy(false);
    }
  }

  async function register() {
    setBusy(true);
    setMsg(null);
    try {
      const r = (await fiscal.registerZimraFiscalDevice({
        environment: form.environment,
        deviceId: deviceIdNumber(form.deviceId),
        deviceSerialNo: form.serial,
        activationKey: form.activationKey,
        deviceModelName: form.modelName,
        deviceModelVersion: form.modelVersion,
      })) as Reply;
      if (!r?.success) setMsg({ ok: false, text: r?.error || "Registration failed", at: "register" });
      else {
        setMsg({
          ok: true,
          text: "Device registered with ZIMRA. Certificate and private key saved — enable fiscalisation when ready.",
          at: "register",
        });
        setHasCert(true);
        setForm((f) => ({ ...f, cert: "", key: "" }));
      }
    } catch (err) {
      setMsg({ ok: false, text: errOf(err), at: "register" });
    } finally {
      setBusy(false);
    }
  }

  const afterStatus = () => loadState(false).catch(() => {});
  const opened = dayStatus === "FiscalDayOpened";
  const off = busy || loading;

  return (
    <Dialog open={open} onClose={onClose} maxWidth="md" fullWidth>
      <DialogTitle>ZIMRA FDMS Fiscalisation</DialogTitle>
      <DialogContent>
        <Stack spacing={2} sx={{ pt: 1 }}>
          {loading && <CircularProgress size={24} />}
          <Stack direction={{ xs: "column", sm: "row" }} spacing={2} alignItems={{ sm: "center" }}>
            {isOwner && (
              <FormControlLabel
                control={<Switch checked={form.enabled} onChange={(e) => set("enabled", e.target.checked)} />}
                label="Enable ZIMRA fiscalisation on POS sales"
              />
            )}
            <Chip
              data-testid="fiscal-day"
              color={opened ? "success" : "default"}
              label={`Day: ${dayNo ? dayNo : "—"} · ${dayStatus ?? "—"}`}
            />
            {taxPayer && <Typography variant="caption">{taxPayer}</Typography>}
          </Stack>
          {isOwner && (
            <>
              <Stack direction={{ xs: "column", sm: "row" }} spacing={2}>
                <TextField select label="Environment" value={form.environment} onChange={(e) => set("environment", e.target.value)} fullWidth>
                  <MenuItem value="test">Test ({TEST_HOST})</MenuItem>
                  <MenuItem value="production">Production</MenuItem>
                </TextField>
                <TextField select label="Receipt currency" value={form.currency} onChange={(e) => set("currency", e.target.value)} fullWidth>
                  <MenuItem value="USD">USD</MenuItem>
                  <MenuItem value="ZWG">ZWG</MenuItem>
                </TextField>
              </Stack>
              <Stack direction={{ xs: "column", sm: "row" }} spacing={2}>
                <TextField label="Device ID" value={form.deviceId} onChange={(e) => set("deviceId", e.target.value)} fullWidth />
                <TextField label="Device serial no." value={form.serial} onChange={(e) => set("serial", e.target.value)} fullWidth />
                <TextField
                  label="Activation key"
                  value={form.activationKey}
                  onChange={(e) => set("activationKey", e.target.value)}
                  fullWidth
                />
              </Stack>
              <Stack direction={{ xs: "column", sm: "row" }} spacing={2} alignItems={{ sm: "center" }}>
                <TextField label="Device model name" value={form.modelName} onChange={(e) => set("modelName", e.target.value)} fullWidth />
                <TextField
                  label="Device model version"
                  value={form.modelVersion}
                  onChange={(e) => set("modelVersion", e.target.value)}
                  fullWidth
                />
                <FormControlLabel
                  control={<Switch checked={form.taxInclusive} onChange={(e) => set("taxInclusive", e.target.checked)} />}
                  label="Tax-inclusive prices"
                  sx={{ whiteSpace: "nowrap" }}
                />
              </Stack>
              <TextField
                label="Device certificate (PEM)"
                multiline
                minRows={3}
                value={form.cert}
                onChange={(e) => set("cert", e.target.value)}
                placeholder="Paste new certificate to update (leave blank to keep existing)"
              />
              <TextField
                label="Private key (PEM)"
                multiline
                minRows={3}
                value={form.key}
                onChange={(e) => set("key", e.target.value)}
                placeholder="Paste new private key to update (leave blank to keep existing)"
              />
              <Box>
                <Typography variant="subtitle1">Device registration</Typography>
                <Typography variant="body2" color="text.secondary">
                  Register a new virtual device with ZIMRA (generates RSA key + CSR automatically), or paste an existing
                  certificate and private key below. Requires OpenSSL on the server for CSR generation.
                </Typography>
              </Box>
              <Stack direction="row" spacing={1} alignItems="center">
                <Button
                  variant="outlined"
                  disabled={busy || !form.deviceId || !form.serial || !form.activationKey}
                  onClick={() => void register()}
                >
                  Register device with ZIMRA
                </Button>
                {hasCert && <Chip color="success" label="Certificate on file" />}
              </Stack>
              <FiscalMessage msg={msg} at="register" />
            </>
          )}
          {!isOwner && hasCert && <Chip color="success" label="Certificate on file" sx={{ alignSelf: "flex-start" }} />}
          <Typography variant="body2" color="text.secondary">
            After registration, sync config to pull applicable tax rates from FDMS, then open a fiscal day.
          </Typography>
          <Stack direction="row" gap={1} flexWrap="wrap">
            <Button
              disabled={busy || !form.deviceId || !form.activationKey}
              onClick={() =>
                void run("Verify taxpayer", () =>
                  fiscal.verifyZimraTaxpayer(deviceIdNumber(form.deviceId), form.activationKey, form.environment),
                )
              }
              sx={{ display: isOwner ? undefined : "none" }}
            >
              Verify taxpayer
            </Button>
            <Button disabled={busy} onClick={() => void run("Ping device", fiscal.pingZimraDevice)}>
              Ping FDMS
            </Button>
            {/* The configuration holds for the whole organisation: the owner's to sync. */}
            {isOwner && (
              <Button
                disabled={busy}
                onClick={() =>
                  void run("Sync config", fiscal.syncZimraFiscalConfig, (r) => {
                    const name = str((r?.data as Record<string, unknown> | undefined)?.taxPayerName);
                    if (name) setTaxPayer(name);
                  })
                }
              >
                Sync config
              </Button>
            )}
            <Button disabled={busy} onClick={() => void run("Refresh status", fiscal.refreshZimraFiscalStatus, afterStatus)}>
              Refresh status
            </Button>
            <Button disabled={busy} onClick={() => void run("Open fiscal day", fiscal.openZimraFiscalDay, afterStatus)}>
              Open fiscal day
            </Button>
            <Button
              disabled={busy || !opened}
              onClick={() => void run("Close fiscal day", fiscal.closeZimraFiscalDay, afterStatus)}
            >
              Close fiscal day (Z report)
            </Button>
          </Stack>
          <FiscalMessage msg={msg} at="day" />
        </Stack>
      </DialogContent>
      <Box sx={{ px: 3, pt: 1, "&:empty": { display: "none" } }}>
        <FiscalMessage msg={msg} at="save" />
      </Box>
      <DialogActions>
        <Button onClick={onClose}>Close</Button>
        {isOwner && (
          <Button variant="contained" disabled={off} onClick={() => void save()}>
            {busy ? "Saving…" : "Save settings"}
          </Button>
        )}
      </DialogActions>
    </Dialog>
  );
}
