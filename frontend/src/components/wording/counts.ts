// A count with its noun in English: "1 record", "2 records", "0 invoices".
export function countOf(n: number, one: string, many = `${one}s`): string {
  return `${n} ${n === 1 ? one : many}`;
}
