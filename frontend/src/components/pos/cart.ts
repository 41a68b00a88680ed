// The cart: lines in the order first added, quantities capped by stock.
import { VAT_RATE } from "@/components/receipt";
import type { PosProduct } from "./catalogue";
import { saleFigures, type SaleFigures } from "./figures";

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

export type Totals = SaleFigures;

/** The cart's money as the order will store it: the back end's rule for a sale with its VAT switch. */
export function cartTotals(cart: Cart, taxEnabled: boolean): Totals {
  return saleFigures(cartLines(cart).map((e) => ({ price: e.item.price, quantity: e.qty })), taxEnabled);
}

/**
 * The price sent to the fiscaliser for an order saved before orders kept their VAT switch (the back end
 * fiscalises every other order at the figures it stores): with VAT when the till added VAT.
 */
export function fiscalPrice(price: number, taxEnabled: boolean): number {
  return taxEnabled ? Math.round(price * (1 + VAT_RATE) * 1e6) / 1e6 : price;
}
