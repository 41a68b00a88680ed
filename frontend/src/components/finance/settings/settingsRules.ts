import type { AccountCategory, PaymentType } from '../money';

/** A new entry's id: prefix, "_", the time in base 36, "_", five random base-36 characters. */
export function newEntryId(prefix: 'cat' | 'fee', now = Date.now(), random = Math.random): string {
  let tail = '';
  while (tail.length < 5) tail += Math.floor(random() * 36).toString(36);
  return `${prefix}_${now.toString(36)}_${tail}`;
}

export const slugOf = (name: string) => name.trim().toLowerCase().replace(/\s+/g, '_');

export const newCategory = (name: string): AccountCategory => ({ id: newEntryId('cat'), name: name.trim(), slug: slugOf(name), enabled: true });
export const newPaymentType = (name: string): PaymentType => ({ id: newEntryId('fee'), name: name.trim(), enabled: true });
