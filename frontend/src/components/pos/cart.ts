// The cart: lines in the order first added, quantities capped by stock.
import { VAT_RATE } from "@/components/receipt";
import type { PosProduct } from "./catalogue";

export interface CartEntry {
  item: PosProduct;
  qty: number;
}
export type Cart = Record<string, CartEntry>;

export const cartLines = (cart: Cart) => Object.values(cart);
export const cartCount = (cart: Cart) => cartLines(cart).reduce((n, e) => n + e.qty, 0);

export function addToCart(cart: Cart, product: PosProduct): Cart {
  const have = cart[product.id]?.qty ?? 0;
  if (have + 1 > Math.max(0, product.quantity)) return cart;
  return { ...cart, [product.id]: { item: product, qty: have + 1 } };
}

export function removeFromCart(cart: Cart, productId: string): Cart {
  const e = cart[productId];
  if (!e) return cart;
  const next = { ...cart };
  if (e.qty <= 1) delete next[productId];
  else next[productId] = { ...e, qty: e.qty - 1 };
  return next;
}

export interface Totals {
  subtotal: number;
  tax: number;
  total: number;
}

export function cartTotals(cart: Cart, taxEnabled: boolean): Totals {
  const subtotal = cartLines(cart).reduce((s, e) => s + e.item.price * e.qty, 0);
  const tax = taxEnabled ? subtotal * VAT_RATE : 0;
  return { subtotal, tax, total: subtotal + tax };
}

/** The price the fiscal receipt carries: with VAT when the till added VAT, so lines, taxes and payment agree. */
export function fiscalPrice(price: number, taxEnabled: boolean): number {
  return taxEnabled ? Math.round(price * (1 + VAT_RATE) * 1e6) / 1e6 : price;
}
