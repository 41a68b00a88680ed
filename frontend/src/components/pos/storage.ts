// What the till keeps in browser storage: parked carts and receipt copies.
import type { PosReceipt } from "@/components/receipt";
import type { Cart } from "./cart";

export const HELD_KEY = "pos_held_orders";
export const RECEIPTS_KEY = "pos_receipts";
const MAX_RECEIPTS = 200;

export interface HeldOrder {
  id: string;
  label: string;
  cart: Cart;
  taxEnabled: boolean;
  heldAt: string;
}

function readArray<T>(key: string): T[] {
  try {
    const v = JSON.parse(localStorage.getItem(key) ?? "[]");
    return Array.isArray(v) ? (v as T[]) : [];
  } catch {
    return [];
  }
}

export const readHeld = () => readArray<HeldOrder>(HELD_KEY);
export function writeHeld(list: HeldOrder[]) {
  try {
    localStorage.setItem(HELD_KEY, JSON.stringify(list));
  } catch (err) {
    console.warn("Failed to store parked orders", err);
  }
}

export function newHeldId(now = Date.now()): string {
  return `hold_${now.toString(36)}_${Math.random().toString(36).slice(2, 6)}`;
}

export const readReceipts = () => readArray<PosReceipt>(RECEIPTS_KEY);
export function storeReceipt(r: PosReceipt) {
  try {
    const list = [r, ...readReceipts()].slice(0, MAX_RECEIPTS);
    localStorage.setItem(RECEIPTS_KEY, JSON.stringify(list));
  } catch (err) {
    console.error("Failed to persist receipt", err);
  }
}

export function heldAge(heldAt: string, now = Date.now()): string {
  const ms = now - new Date(heldAt).getTime();
  if (!(ms >= 60_000)) return "just now";
  if (ms < 3_600_000) return `${Math.floor(ms / 60_000)}m ago`;
  return `${Math.floor(ms / 3_600_000)}h ago`;
}
