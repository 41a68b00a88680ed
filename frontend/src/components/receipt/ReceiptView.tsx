// The on-screen receipt: a white sheet in the organisation's design, with a
// print stylesheet that shows only the receipt while it is on screen.
import { Meter } from "@/kit";
import { useEffect, useState, type ReactNode } from "react";
import { Box, Button, Divider, Stack, Typography } from "@mui/material";
import { printPage } from "@/platform/files";
import { DEFAULT_LOGO_URL, safeImageUrl } from "./design";
import {
  entryAmount,
  HEADER_KEYS,
  capitalise,
  drawReceiptQr,
  formatReceiptDate,
  nonEmpty,
  paynowNumberOf,
  receiptChange,
} from "./figures";
import { formatMoney } from "@/platform/formats";
import type { PosReceipt, ReceiptDesign, ReceiptSchoolFee } from "./types";
import { useReceiptDesign } from "./useReceiptDesign";
import { vatLabel } from "./vat";

export interface ReceiptViewProps {
  receipt: PosReceipt;
  /** Shows the "Print Receipt" and "Close" buttons when given. */
  onClose?: () => void;
  /** The design to show (the design editor's preview); else the organisation's. */
  design?: ReceiptDesign;
  /** Replaces the page's print (the shell's print, else the browser's) for "Print Receipt". */
  onPrint?: () => void;
}

// The receipt's ancestors (a dialog's centring container and sheet among
// them) lose their positioning and tint while printing, so that the receipt
// is placed against the page itself: top left, full width, on white.
export const PRINT_RULES = `
  html, body { background: #fff !important; }
  body * { visibility: hidden !important; }
  body *:has(.receipt-print-area) { position: static !important; transform: none !important; display: block !important;
    overflow: visible !important; width: auto !important; max-width: none !important; max-height: none !important;
    margin: 0 !important; padding: 0 !important; box-shadow: none !important; background: transparent !important; }
  .receipt-print-area, .receipt-print-area * { visibility: visible !important; }
  .receipt-print-area { position: absolute !important; left: 0 !important; top: 0 !important; width: 100% !important;
    max-width: none !important; margin: 0 !important; box-shadow: none !important; border-radius: 0 !important; }
  .receipt-no-print { display: none !important; }
`;
const PRINT_CSS = `@media print {${PRINT_RULES}}`;

function usePrintStylesheet() {
  useEffect(() => {
    const style = document.createElement("style");
    style.setAttribute("data-receipt-print", "");
    style.textContent = PRINT_CSS;
    document.head.appendChild(style);
    return () => style.remove();
  }, []);
}

function useQr(receipt: PosReceipt, on: boolean): string | null {
  const [qr, setQr] = useState<string | null>(null);
  const { id, total } = receipt;
  const url = receipt.fiscal?.qrCodeUrl;
  const fiscal = !!receipt.fiscal;
  useEffect(() => {
    let live = true;
    setQr(null);
    if (!on) return;
    drawReceiptQr(receipt, 150)
      .then((d) => live && setQr(d))
      .catch((err) => console.error("Failed to generate QR code:", err));
    return () => {
      live = false;
    };
    // Redrawn only when what the image encodes changes.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [id, total, url, fiscal, on]);
  return qr;
}

function Line({ label, value, strong, color }: { label: ReactNode; value: ReactNode; strong?: boolean; color?: string }) {
  return (
    <Stack direction="row" justifyContent="space-between" sx={{ fontWeight: strong ? 700 : 400, color }}>
      <span>{label}</span>
      <span>{value}</span>
    </Stack>
  );
}

function TermFee({ fee }: { fee: ReceiptSchoolFee }) {
  const remaining = Number(fee.remainingBalance ?? 0);
  const done = remaining <= 0;
  const credit = Number(fee.creditBalance ?? 0);
  const who = [fee.studentName, fee.studentNumber, fee.className].filter(nonEmpty).join(" · ");
  return (
    <Box sx={{ my: 1, p: 1, border: "1px solid #eee", borderRadius: 1 }}>
      <Typography variant="caption" fontWeight={700}>
        TERM FEE STATEMENT{fee.termLabel ? ` · ${fee.termLabel}` : ""}
      </Typography>
      {who && <Typography variant="body2">{who}</Typography>}
      <Line label="Term fees" value={formatMoney(Number(fee.termFeesTotal ?? 0))} />
      <Line label="Paid this term" value={formatMoney(Number(fee.paidThisTerm ?? 0))} />
      <Meter
        label="Term fees paid"
        value={Number(fee.percentPaid ?? 0)}
        color={done ? "success" : "primary"}
        sx={{ my: 0.5 }}
      />
      <Line label="Remaining balance" value={formatMoney(remaining)} color={done ? "green" : "red"} />
      {credit > 0 && <Line label="Credit (paid beyond the fees)" value={formatMoney(credit)} />}
      {done && (
        <Typography variant="body2">
          {credit > 0 ? `Term fees fully paid — ${formatMoney(credit)} held as credit.` : "Term fees fully paid — thank you!"}
        </Typography>
      )}
    </Box>
  );
}

export function ReceiptView({ receipt, onClose, design: given, onPrint }: ReceiptViewProps) {
  const loaded = useReceiptDesign();
  const design = given ?? loaded.design;
  const s = design.settings;
  const b = design.branding;
  const p = receipt.payment ?? { method: "" };
  const qr = useQr(receipt, s.showQrCode);
  const [logoSrc, setLogoSrc] = useState(() => safeImageUrl(b.logoUrl));
  useEffect(() => setLogoSrc(safeImageUrl(b.logoUrl)), [b.logoUrl]);
  usePrintStylesheet();

  const change = receiptChange(receipt);
  const paynow = paynowNumberOf(receipt);
  const header = HEADER_KEYS.some((k) => s[k]);
  const fee = receipt.schoolFee;
  const f = receipt.fiscal;

  return (
    <Box
      className="receipt-print-area"
      data-testid="receipt-view"
      sx={{ bgcolor: "#fff", color: "#000", maxWidth: 400, mx: "auto", p: 2, boxShadow: 2, borderRadius: 1 }}
    >
      {header && (
        <Stack alignItems="center" spacing={0.25} sx={{ textAlign: "center" }}>
          {s.showLogo && (
            <Box
              component="img"
              src={logoSrc}
              alt=""
              onError={() => logoSrc !== DEFAULT_LOGO_URL && setLogoSrc(DEFAULT_LOGO_URL)}
              sx={{ maxWidth: 160, maxHeight: 80, width: "auto", height: "auto", objectFit: "contain", "@media print": { maxWidth: 140 } }}
            />
          )}
          {s.showCompanyName && <Typography variant="h6">{b.companyName}</Typography>}
          {s.showTagline && nonEmpty(b.tagline) && <Typography fontStyle="italic">{b.tagline}</Typography>}
          {s.showPhone && nonEmpty(b.phone) && <Typography variant="body2">Phone: {b.phone}</Typography>}
          {s.showEmail && nonEmpty(b.email) && <Typography variant="body2">{b.email}</Typography>}
          {s.showAddress && nonEmpty(b.address) && <Typography variant="body2">{b.address}</Typography>}
          {s.showTable && nonEmpty(receipt.table) && <Typography variant="body2">Table: {receipt.table}</Typography>}
          {s.showReceiptId && <Typography variant="body2">Receipt ID: {receipt.id}</Typography>}
          {s.showDate && <Typography variant="body2">Date: {formatReceiptDate(receipt.date)}</Typography>}
          {nonEmpty(receipt.cashierName) && <Typography variant="body2">Cashier: {receipt.cashierName}</Typography>}
        </Stack>
      )}
      <Divider sx={{ my: 1 }} />
      <Typography fontWeight={700}>Items:</Typography>
      {(receipt.entries ?? []).map((e, i) => (
        <Line
          key={`${e.item?.id}-${i}`}
          label={`${e.item?.name ?? ""} × ${e.qty}`}
          value={formatMoney(entryAmount(e))}
        />
      ))}
      <Divider sx={{ my: 1 }} />
      {s.showSubtotal && <Line label="Subtotal" value={formatMoney(receipt.subtotal)} />}
      {s.showTax && <Line label={vatLabel()} value={formatMoney(receipt.tax)} />}
      <Box sx={{ fontSize: "1.15rem" }}>
        <Line label="Total" value={formatMoney(receipt.total)} strong />
      </Box>
      {s.showPaidAmount && typeof p.paidAmount === "number" && <Line label="Paid" value={formatMoney(p.paidAmount)} />}
      {fee && Number(fee.termFeesTotal) > 0 && <TermFee fee={fee} />}
      {s.showChange && change > 0 && <Line label="Change" value={formatMoney(change)} />}
      {s.showPaymentReference && nonEmpty(p.reference) && <Line label="Reference" value={p.reference} />}
      {s.showPaynowNumber && paynow && <Line label="PayNow" value={paynow} />}
      {s.showCardReference && nonEmpty(p.cardReference) && <Line label="Card Ref" value={p.cardReference} />}
      {s.showPaymentMethod && (
        <Typography variant="body2" textAlign="center" sx={{ mt: 1 }}>
          Paid using {capitalise(p.method ?? "")}
        </Typography>
      )}
      {f && (
        <Box sx={{ textAlign: "center", mt: 1 }} data-testid="receipt-fiscal">
          <Typography variant="caption" fontWeight={700}>
            ZIMRA FISCAL RECEIPT
          </Typography>
          <Typography variant="body2">
            Fiscal day {String(f.fiscalDayNo ?? "")} · #{String(f.receiptGlobalNo ?? "")}
          </Typography>
          {nonEmpty(f.verificationCode) && (
            <Typography variant="body2" fontWeight={700}>
              {f.verificationCode}
            </Typography>
          )}
          <Typography variant="body2">FDMS receipt ID: {String(f.receiptId ?? "")}</Typography>
        </Box>
      )}
      {s.showQrCode && qr && (
        <Box sx={{ textAlign: "center", mt: 1 }}>
          <img src={qr} width={120} height={120} alt={f ? "ZIMRA verification QR" : "QR Code"} />
        </Box>
      )}
      {s.showFooterMessage && (
        <Typography variant="body2" textAlign="center" sx={{ mt: 1 }}>
          {b.footerText}
        </Typography>
      )}
      {onClose && (
        <Stack direction="row" spacing={1} justifyContent="center" className="receipt-no-print" sx={{ mt: 2 }}>
          <Button variant="contained" onClick={() => (onPrint ? onPrint() : void printPage().catch((err) => console.error("Print failed:", err)))}>
            Print Receipt
          </Button>
          <Button variant="outlined" onClick={onClose}>
            Close
          </Button>
        </Stack>
      )}
    </Box>
  );
}
