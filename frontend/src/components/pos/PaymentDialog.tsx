// "Complete payment": cash, PayNow or card, then the sale, its fiscal
// receipt and the receipt screen.
import { useEffect, useRef, useState } from "react";
import {
  Alert,
  AlertTitle,
  Box,
  Button,
  CircularProgress,
  Dialog,
  DialogActions,
  DialogContent,
  DialogTitle,
  Stack,
  TextField,
  ToggleButton,
  ToggleButtonGroup,
  Typography,
} from "@mui/material";
import { ErrorNote, PlainWords, SERVICES } from "@/kit";
import { ReceiptView, type PosReceipt } from "@/components/receipt";
import { formatMoney } from "@/platform/formats";
import { initiatePOSPayNowPayment, checkPlanPaymentStatus } from "@/platform/services/payments";
import { useCurrentModuleAccess } from "@/platform/session/access";
import { idText } from "./catalogue";
import { cartLines, cartTotals, type Cart } from "./cart";
import {
  fiscaliseOrder,
  saleReceipt,
  saveAndComplete,
  type CompletedSale,
  type PayMethod,
} from "./checkout";
import { normaliseMsisdn, validMsisdn } from "./paynow";
import { storeReceipt } from "./storage";

export interface PaymentDialogProps {
  open: boolean;
  cart: Cart;
  taxEnabled: boolean;
  companyId?: string;
  cashierName: string;
  onClose: () => void;
  /** The sale is completed: the till empties the cart and reloads. */
  onDone: () => void;
}

const POLL_MS = 3000;

export function PaymentDialog({ open, cart, taxEnabled, companyId, cashierName, onClose, onDone }: PaymentDialogProps) {
  const totals = cartTotals(cart, taxEnabled);
  const [method, setMethod] = useState<PayMethod>("cash");
  // PayNow is started by the organisation's owner only: the others are not offered it.
  const paynowOffered = useCurrentModuleAccess().mayRun("payments_initiate_pos_paynow_payment_cmd");
  const [received, setReceived] = useState("");
  const [msisdn, setMsisdn] = useState("");
  const [card, setCard] = useState("");
  const [cardRef, setCardRef] = useState<string | null>(null);
  const [cardBusy, setCardBusy] = useState(false);
  const [busy, setBusy] = useState<string | null>(null);
  const [waiting, setWaiting] = useState(false);
  const [error, setError] = useState<{ title: string; text: string } | null>(null);
  const [completed, setCompleted] = useState<CompletedSale | null>(null);
  const [fiscalFailed, setFiscalFailed] = useState<string | null>(null);
  const [receipt, setReceipt] = useState<{ r: PosReceipt; warning?: string } | null>(null);
  const poll = useRef<ReturnType<typeof setInterval> | null>(null);
  const payRef = useRef<{ method: PayMethod; reference?: string; paynow?: string }>({ method: "cash" });

  const stopPoll = () => {
    if (poll.current) clearInterval(poll.current);
    poll.current = null;
    setWaiting(false);
  };

  useEffect(() => {
    if (!open) return;
    setMethod("cash");
    setReceived("");
    setMsisdn("");
    setCard("");
    setCardRef(null);
    setCardBusy(false);
    setBusy(null);
    setError(null);
    setCompleted(null);
    setFiscalFailed(null);
    setReceipt(null);
    return stopPoll;
  }, [open]);

  const amount = Number.isFinite(Number(received)) && received !== "" ? Number(received) : 0;
  const change = Math.max(0, amount - totals.total);
  const canPay =
    !busy &&
    !waiting &&
    !completed &&
    (method === "cash" ? amount >= totals.total : method === "paynow" ? validMsisdn(msisdn) : !!cardRef && !cardBusy);

  async function fiscalise(sale: CompletedSale) {
    setBusy("Fiscalising with ZIMRA…");
    setFiscalFailed(null);
    const lines = cartLines(cart).map((e) => ({ name: e.item.name, price: e.item.price, quantity: e.qty }));
    const out = await fiscaliseOrder(sale.orderId, lines, taxEnabled, payRef.current.method, totals.total, sale.invoiceNo);
    if (out.failed) {
      console.error("Checkout failed:", out.failed);
      setBusy(null);
      setFiscalFailed(out.failed);
      return;
    }
    showReceipt(sale, out.fiscal, out.warning);
  }

  function showReceipt(sale: CompletedSale, fiscal: PosReceipt["fiscal"], warning?: string) {
    setBusy("Preparing receipt…");
    try {
      const p = payRef.current;
      const r = saleReceipt({
        cart,
        taxEnabled,
        order: sale.order,
        method: p.method,
        paidAmount: p.method === "cash" ? amount : undefined,
        cardReference: p.reference,
        paynowNumber: p.paynow,
        cashierName,
        fiscal,
      });
      storeReceipt(r);
      setReceipt({ r, warning });
    } catch (err) {
      console.error("Failed to create receipt:", err);
      setError({ title: "Sale could not be completed", text: "Failed to create receipt. Please try again." });
    } finally {
      setBusy(null);
    }
  }

  async function complete(m: PayMethod, reference?: string, paynow?: string) {
    payRef.current = { method: m, reference, paynow };
    setError(null);
    setBusy("Completing sale…");
    let sale: CompletedSale;
    try {
      sale = await saveAndComplete(cart, taxEnabled, m, reference, setBusy, m === "cash" ? amount : undefined);
    } catch (err) {
      console.error("Checkout failed:", err);
      const text = err instanceof Error ? err.message : typeof err === "string" ? err : "";
      setError({ title: "Sale could not be completed", text: text || "Checkout failed. Please try again." });
      setBusy(null);
      return;
    }
    setCompleted(sale);
    await fiscalise(sale);
  }

  async function startPaynow() {
    if (!companyId) {
      setError({ title: "Payment failed", text: "Organization not found. Please sign in again." });
      return;
    }
    setError(null);
    setWaiting(true);
    const number = msisdn.replace(/\s/g, "").replace(/^\+/, "");
    try {
      const r = await initiatePOSPayNowPayment({ orgId: companyId, amount: totals.total, msisdn: number, method: "ecocash" });
      const id = r?.success ? idText((r.data as Record<string, unknown> | undefined)?._id) : "";
      if (!id) {
        stopPoll();
        setError({ title: "Payment failed", text: (r?.error as string) || "Failed to start PayNow payment." });
        return;
      }
      const check = async (first: boolean) => {
        try {
          const s = await checkPlanPaymentStatus(id);
          if (!s?.success) return;
          const d = (s.data ?? {}) as { paid?: boolean; status?: string };
          if (d.paid) {
            stopPoll();
            void complete("paynow", undefined, msisdn);
          } else if (d.status === "failed") {
            stopPoll();
            setError({ title: "Payment failed", text: "Payment was not completed or was cancelled." });
          }
        } catch (err) {
          if (first) throw err;
        }
      };
      await check(true);
      poll.current = setInterval(() => void check(false), POLL_MS);
    } catch (err) {
      console.error("PayNow error:", err);
      stopPoll();
      setError({ title: "Payment failed", text: "Failed to start PayNow. Please try again." });
    }
  }

  function authorizeCard() {
    setCardBusy(true);
    setTimeout(() => {
      setCardRef(`CARD-${Math.random().toString(36).slice(2, 9).toUpperCase()}`);
      setCardBusy(false);
    }, 2000);
  }

  const pay = () => {
    if (method === "paynow") void startPaynow();
    else void complete(method, method === "card" ? (cardRef ?? undefined) : undefined);
  };

  const close = () => {
    stopPoll();
    if (completed) onDone();
    else onClose();
  };

  if (receipt) {
    return (
      <Dialog open={open} onClose={close} maxWidth="sm" fullWidth>
        <DialogContent>
          {receipt.warning && (
            <Alert severity="warning" sx={{ mb: 2 }} data-testid="fiscal-warning" className="receipt-no-print">
              {receipt.warning}
            </Alert>
          )}
          <ReceiptView receipt={receipt.r} onClose={close} />
        </DialogContent>
      </Dialog>
    );
  }

  const hint = validMsisdn(msisdn) ? "✓ Valid number (EcoCash, OneMoney, Telecash)" : "Format: 2637XXXXXXX";
  return (
    <Dialog open={open} onClose={busy || cardBusy ? undefined : close} maxWidth="xs" fullWidth>
      <DialogTitle>Complete payment</DialogTitle>
      <DialogContent>
        <Stack spacing={2} sx={{ pt: 1 }}>
          <Box>
            <Typography variant="body2" color="text.secondary">
              Total to pay
            </Typography>
            <Typography variant="h4" data-testid="pay-total">
              {formatMoney(totals.total)}
            </Typography>
          </Box>
          <ErrorNote error={error?.text} title={error?.title} service={SERVICES.payments} testId="payment-error" />
          {fiscalFailed && completed && (
            <Alert
              severity="warning"
              data-testid="fiscal-failed"
              action={
                <Stack spacing={1}>
                  <Button size="small" color="inherit" onClick={() => void fiscalise(completed)} disabled={!!busy}>
                    Retry fiscalisation
                  </Button>
                  <Button size="small" color="inherit" onClick={() => showReceipt(completed, undefined, fiscalFailed)}>
                    Show receipt
                  </Button>
                </Stack>
              }
            >
              <AlertTitle>Sale completed, fiscalisation failed</AlertTitle>
              <PlainWords text={fiscalFailed} service={SERVICES.tax} />
            </Alert>
          )}
          {!completed && (
            <>
              <Box>
                <Typography variant="body2" sx={{ mb: 0.5 }}>
                  Payment method
                </Typography>
                <ToggleButtonGroup
                  exclusive
                  size="small"
                  value={method}
                  disabled={!!busy || waiting}
                  onChange={(_e, v) => v && setMethod(v)}
                >
                  <ToggleButton value="cash">Cash</ToggleButton>
                  {paynowOffered && <ToggleButton value="paynow">PayNow</ToggleButton>}
                  <ToggleButton value="card">Card</ToggleButton>
                </ToggleButtonGroup>
              </Box>
              {method === "cash" && (
                <>
                  <TextField
                    label="Amount received"
                    autoFocus
                    value={received}
                    onChange={(e) => setReceived(e.target.value)}
                    onKeyDown={(e) => {
                      // The cashier types the amount and presses Enter to take it.
                      if (e.key !== "Enter") return;
                      e.preventDefault();
                      if (canPay) pay();
                    }}
                    slotProps={{ htmlInput: { inputMode: "decimal", "data-testid": "cash-received" } }}
                  />
                  <Typography>Change due: {formatMoney(change)}</Typography>
                  {amount > 0 && amount < totals.total && (
                    <Alert severity="warning">Amount received is less than total.</Alert>
                  )}
                </>
              )}
              {method === "paynow" && (
                <TextField
                  label="Mobile number"
                  placeholder="263771XXXXXX"
                  value={msisdn}
                  disabled={waiting}
                  onChange={(e) => setMsisdn(normaliseMsisdn(e.target.value))}
                  helperText={hint}
                />
              )}
              {method === "card" && (
                <Stack direction="row" spacing={1} alignItems="flex-start">
                  <TextField
                    label="Card data or last 4 digits"
                    value={card}
                    disabled={!!cardRef || cardBusy}
                    onChange={(e) => setCard(e.target.value)}
                    helperText={cardRef ? `Ref: ${cardRef}` : " "}
                    sx={{ flex: 1 }}
                  />
                  <Button variant="outlined" disabled={!card || !!cardRef || cardBusy} onClick={authorizeCard} sx={{ mt: 1 }}>
                    {cardBusy ? "Processing…" : cardRef ? "Authorized" : "Authorize card"}
                  </Button>
                </Stack>
              )}
            </>
          )}
          {waiting && (
            <Alert severity="info" icon={<CircularProgress size={18} />} data-testid="paynow-wait">
              <AlertTitle>Complete payment on your phone</AlertTitle>
              Waiting for PayNow confirmation…
              <br />
              Mobile: {msisdn}
              <Stack direction="row" spacing={1} sx={{ mt: 1 }}>
                <Button
                  size="small"
                  variant="contained"
                  onClick={() => {
                    stopPoll();
                    void complete("paynow", undefined, msisdn);
                  }}
                >
                  Payment received
                </Button>
                <Button size="small" onClick={stopPoll}>
                  Cancel
                </Button>
              </Stack>
            </Alert>
          )}
          {busy && (
            <Stack direction="row" spacing={1} alignItems="center" data-testid="pay-progress">
              <CircularProgress size={18} />
              <Typography variant="body2">{busy}</Typography>
            </Stack>
          )}
        </Stack>
      </DialogContent>
      <DialogActions>
        <Button onClick={close} disabled={!!busy || cardBusy}>
          Cancel
        </Button>
        {!completed && (
          <Button variant="contained" disabled={!canPay} onClick={pay}>
            {busy ? busy : cardBusy ? "Processing…" : waiting ? "Waiting for payment…" : "Pay & print receipt"}
          </Button>
        )}
      </DialogActions>
    </Dialog>
  );
}
