// Printing the page: through the desktop shell (its print dialog, or a PDF in
// VARKONA_PRINT_DIR), else the browser's own print.
import { hasShellBridge, invokeShell } from "../bridge/invoke";

export async function printPage(): Promise<void> {
  if (hasShellBridge()) await invokeShell("webview|print");
  else window.print();
}
