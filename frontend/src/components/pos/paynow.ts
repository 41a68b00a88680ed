// The mobile number field of the PayNow payment.
export function normaliseMsisdn(typed: string): string {
  let d = typed.replace(/\D/g, "");
  if (d && !d.startsWith("263")) d = "263" + d;
  return d.slice(0, 12);
}

export function validMsisdn(n: string): boolean {
  return /^\+?263\d{9}$/.test(n.replace(/\s/g, ""));
}
