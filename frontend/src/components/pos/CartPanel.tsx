// "Order Summary": parked carts, cart lines, VAT toggle and totals.
import { useState } from "react";
import {
  Badge,
  Box,
  Button,
  Chip,
  Divider,
  IconButton,
  Stack,
  Tooltip,
  Typography,
} from "@mui/material";
import AddRounded from "@mui/icons-material/AddRounded";
import RemoveRounded from "@mui/icons-material/RemoveRounded";
import DeleteSweepRounded from "@mui/icons-material/DeleteSweepRounded";
import PlayArrowRounded from "@mui/icons-material/PlayArrowRounded";
import CloseRounded from "@mui/icons-material/CloseRounded";
import { vatLabel } from "@/components/receipt";
import { formatMoney } from "@/platform/formats";
import { cartCount, cartLines, cartTotals, type Cart } from "./cart";
import type { PosProduct } from "./catalogue";
import { heldAge, type HeldOrder } from "./storage";

export interface CartPanelProps {
  cart: Cart;
  taxEnabled: boolean;
  held: HeldOrder[];
  onAdd: (p: PosProduct) => void;
  onRemove: (id: string) => void;
  onClear: () => void;
  onToggleTax: () => void;
  onPark: () => void;
  onResume: (h: HeldOrder) => void;
  onDiscard: (h: HeldOrder) => void;
  onPay: () => void;
}

function ParkedList({ held, onResume, onDiscard }: Pick<CartPanelProps, "held" | "onResume" | "onDiscard">) {
  const [open, setOpen] = useState(true);
  if (!held.length) return null;
  return (
    <Box data-testid="parked-list">
      <Stack direction="row" justifyContent="space-between" alignItems="center">
        <Typography variant="subtitle2">Parked orders ({held.length})</Typography>
        <Button size="small" onClick={() => setOpen(!open)}>
          {open ? "Collapse" : "Expand"}
        </Button>
      </Stack>
      {open && (
        <Box sx={{ maxHeight: 160, overflow: "auto" }}>
          {held.map((h) => {
            const t = cartTotals(h.cart, h.taxEnabled);
            const n = cartCount(h.cart);
            return (
              <Stack
                key={h.id}
                direction="row"
                alignItems="center"
                spacing={1}
                sx={{ py: 0.5, cursor: "pointer" }}
                onClick={() => onResume(h)}
              >
                <Box sx={{ flex: 1, minWidth: 0 }}>
                  <Typography variant="body2" noWrap>
                    {h.label}
                  </Typography>
                  <Typography variant="caption" color="text.secondary">
                    {n} {n === 1 ? "item" : "items"} · {formatMoney(t.total)} · {heldAge(h.heldAt)}
                  </Typography>
                </Box>
                <Tooltip title="Resume order">
                  <IconButton size="small" aria-label="Resume order" onClick={(e) => (e.stopPropagation(), onResume(h))}>
                    <PlayArrowRounded fontSize="small" />
                  </IconButton>
                </Tooltip>
                <Tooltip title="Discard parked order">
                  <IconButton
                    size="small"
                    aria-label="Discard parked order"
                    onClick={(e) => (e.stopPropagation(), onDiscard(h))}
                  >
                    <CloseRounded fontSize="small" />
                  </IconButton>
                </Tooltip>
              </Stack>
            );
          })}
        </Box>
      )}
      <Divider sx={{ my: 1 }} />
    </Box>
  );
}

export function CartPanel(p: CartPanelProps) {
  const lines = cartLines(p.cart);
  const t = cartTotals(p.cart, p.taxEnabled);
  const empty = lines.length === 0;
  return (
    <Stack sx={{ height: "100%", p: { xs: 1.5, md: 2 }, minHeight: 0, boxSizing: "border-box" }} spacing={{ xs: 0.75, md: 1 }}>
      <Stack direction="row" alignItems="center" spacing={1}>
        <Typography variant="h6" sx={{ flex: 1 }}>
          Order Summary
        </Typography>
        {p.held.length > 0 && <Chip size="small" label={`${p.held.length} parked`} />}
        <IconButton aria-label="Clear cart" onClick={p.onClear} disabled={empty}>
          <DeleteSweepRounded />
        </IconButton>
      </Stack>
      {/* The parked carts and the lines scroll between the title and the totals, so the totals and the
          buttons under them stay in view however short the panel is, and the empty cart's words scroll
          with the lines rather than running under the rule above "Subtotal". */}
      <Box sx={{ flex: "1 1 auto", minHeight: 0, overflow: "auto" }} data-testid="cart-lines">
        <ParkedList held={p.held} onResume={p.onResume} onDiscard={p.onDiscard} />
        {empty ? (
          <Box sx={{ textAlign: "center", py: { xs: 1.5, md: 3 } }}>
            <Typography>No items in order</Typography>
            <Typography variant="body2" color="text.secondary">
              {p.held.length ? "Resume a parked order above or add new items" : "Add items from the menu to get started"}
            </Typography>
          </Box>
        ) : (
          lines.map((e, n) => (
            <Stack key={e.item.id} direction="row" alignItems="center" spacing={1} sx={{ py: 0.5 }} data-testid="cart-line">
              <Box sx={{ flex: 1, minWidth: 0 }}>
                <Typography variant="body2" noWrap>
                  {e.item.name}
                </Typography>
                <Typography variant="caption" color="text.secondary">
                  {e.item.sku ? `${e.item.sku} · ` : ""}
                  {formatMoney(e.item.price)} × {e.qty}
                </Typography>
              </Box>
              <Typography variant="body2" fontWeight={600}>
                {formatMoney(t.lines[n].amount)}
              </Typography>
              <IconButton size="small" aria-label={`Remove one ${e.item.name}`} onClick={() => p.onRemove(e.item.id)}>
                <RemoveRounded fontSize="small" />
              </IconButton>
              <IconButton size="small" aria-label={`Add one ${e.item.name}`} onClick={() => p.onAdd(e.item)}>
                <AddRounded fontSize="small" />
              </IconButton>
            </Stack>
          ))
        )}
      </Box>
      <Divider />
      <Stack direction="row" justifyContent="space-between">
        <span>Subtotal</span>
        <span>{formatMoney(t.subtotal)}</span>
      </Stack>
      <Stack direction="row" spacing={1}>
        <Button size="small" variant={p.taxEnabled ? "contained" : "outlined"} onClick={p.onToggleTax}>
          {vatLabel()} {p.taxEnabled ? "On" : "Off"}
        </Button>
        <Badge badgeContent={p.held.length} color="secondary">
          <Button size="small" variant="outlined" disabled={empty} onClick={p.onPark}>
            Park order
          </Button>
        </Badge>
      </Stack>
      <Stack direction="row" justifyContent="space-between">
        <span>{vatLabel()}</span>
        <span data-testid="cart-tax">{formatMoney(t.tax)}</span>
      </Stack>
      <Stack direction="row" justifyContent="space-between" sx={{ fontWeight: 700, fontSize: "1.2rem" }}>
        <span>Total</span>
        <span data-testid="cart-total">{formatMoney(t.total)}</span>
      </Stack>
      <Stack direction="row" spacing={1}>
        <Button variant="outlined" disabled={empty} onClick={p.onClear}>
          Clear
        </Button>
        <Button variant="contained" disabled={empty} onClick={p.onPay} sx={{ flex: 1 }}>
          Process Payment
        </Button>
      </Stack>
    </Stack>
  );
}
