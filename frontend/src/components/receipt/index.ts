// Shared point-of-sale receipt: the one view, printable form and PDF every
// page uses for a receipt (the till, the cashier's desk, the design editor).
//
//   <ReceiptView receipt={r} onClose={fn}? design={d}? onPrint={fn}? />
//       The receipt on screen. Without `design` it loads the organisation's
//       design itself (defaults until loaded). "Print Receipt" and "Close"
//       show only with `onClose`; "Print Receipt" prints the page through the
//       shell (dialog, or a PDF in VARKONA_PRINT_DIR) unless `onPrint` is given. While shown, printing shows only the receipt.
//   buildReceiptHtml(r, design?) -> Promise<string>   printable HTML, texts escaped, QR drawn
//   buildReceiptHtmlWithQr(r, design?, qrDataUrl?) -> string   the same, synchronous
//   downloadReceiptPdf(r, design?) -> Promise<void>   saves "receipt-<id>.pdf" (A4 pages of text); rejects on failure
//   printableReceipt(r, design) -> what the printable form and the PDF hold, in order
//   useReceiptDesign() -> { design, loading, reload }
//   receiptDesignFromOrg(org), normaliseReceiptDesign(reply), mergeReceiptSettings(partial),
//   DEFAULT_RECEIPT_SETTINGS, RECEIPT_FEATURE_GROUPS, RECEIPT_FEATURES   design helpers for the editor
//   VAT_RATE (0.155), vatLabel() ("VAT (15.5%)")   the till's one VAT rate
//   receiptChange(r), receiptQrData(r), formatReceiptDate(iso), escapeHtml(text)
//   Types: PosReceipt, ReceiptEntry, ReceiptPayment, ReceiptFiscal, ReceiptDesign, ReceiptSettings, ...
export * from "./types";
export * from "./vat";
export * from "./design";
export { receiptChange, receiptQrData, formatReceiptDate, drawReceiptQr } from "./figures";
export { escapeHtml, buildReceiptHtml, buildReceiptHtmlWithQr } from "./receiptHtml";
export { downloadReceiptPdf } from "./receiptPdf";
export { printableReceipt, type PrintableReceipt } from "./printable";
export { useReceiptDesign, type ReceiptDesignState } from "./useReceiptDesign";
export { ReceiptView, type ReceiptViewProps } from "./ReceiptView";
