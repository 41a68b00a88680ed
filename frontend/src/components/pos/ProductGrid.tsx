// The product tiles, virtualised by rows so a long page of them stays quick.
import { useEffect, useRef, useState } from "react";
import { useVirtualizer } from "@tanstack/react-virtual";
import { Box, Chip, IconButton, Paper, Stack, Typography } from "@mui/material";
import AddRounded from "@mui/icons-material/AddRounded";
import { money } from "@/components/receipt";
import type { PosProduct } from "./catalogue";
import type { Cart } from "./cart";

// The least height of a row of tiles with its gap; a row grows to its longest name.
const ROW_HEIGHT = 132;
// Below this width a tile stacks its picture over the name, so the name has the tile's width.
const STACKED_BELOW = 480;

function useColumns(ref: React.RefObject<HTMLDivElement | null>): { cols: number; stacked: boolean } {
  const [fit, setFit] = useState({ cols: 2, stacked: false });
  useEffect(() => {
    const el = ref.current;
    if (!el) return;
    const measure = () => {
      const w = el.clientWidth;
      const cols = w < 600 ? 2 : Math.max(1, Math.floor(w / 260));
      const stacked = w < STACKED_BELOW;
      setFit((f) => (f.cols === cols && f.stacked === stacked ? f : { cols, stacked }));
    };
    measure();
    const ro = new ResizeObserver(measure);
    ro.observe(el);
    return () => ro.disconnect();
  }, [ref]);
  return fit;
}

export function ProductTile({ p, inCart, stacked, onAdd }: { p: PosProduct; inCart: number; stacked: boolean; onAdd: () => void }) {
  const left = Math.max(0, p.quantity - inCart);
  const out = left <= 0;
  const add = () => !out && onAdd();
  const picture = (
    <Box
      component="img"
      src={p.img && p.img.startsWith("/") ? p.img : "/logo.png"}
      alt=""
      sx={{ width: stacked ? 40 : 56, height: stacked ? 40 : 56, objectFit: "contain", flexShrink: 0 }}
    />
  );
  const button = (
    <IconButton
      size="small"
      aria-label={`Add ${p.name}`}
      disabled={out}
      onClick={(e) => {
        e.stopPropagation();
        add();
      }}
      sx={{ alignSelf: stacked ? "flex-start" : "flex-end" }}
    >
      <AddRounded />
    </IconButton>
  );
  return (
    // One control per tile: the add button takes the focus, Enter and Space; a click anywhere on the
    // tile is the same add for the mouse, so the tile itself is a labelled group, not a second button.
    <Paper
      variant="outlined"
      role="group"
      data-testid="pos-product"
      data-name={p.name}
      aria-label={p.name}
      onClick={add}
      sx={{
        p: 1,
        minHeight: ROW_HEIGHT - 12,
        height: "100%",
        boxSizing: "border-box",
        display: "flex",
        flexDirection: stacked ? "column" : "row",
        gap: stacked ? 0.5 : 1,
        cursor: out ? "not-allowed" : "pointer",
        borderColor: out ? "error.main" : undefined,
      }}
    >
      {stacked ? (
        <Stack direction="row" justifyContent="space-between">
          {picture}
          {button}
        </Stack>
      ) : (
        picture
      )}
      <Stack sx={{ minWidth: 0, flex: 1 }} spacing={0.25}>
        {/* The whole name, on as many lines as it takes: a cashier tells "Coke 500ml" from "Cooking oil 2L". */}
        <Typography fontWeight={600} sx={{ overflowWrap: "break-word", lineHeight: 1.3 }} data-testid="pos-product-name">
          {p.name}
        </Typography>
        <Typography variant="caption" color="text.secondary" sx={{ overflowWrap: "break-word" }}>
          {p.sku || "—"}
        </Typography>
        <Typography fontWeight={700}>{money(p.price)}</Typography>
        <Stack direction="row" alignItems="center" spacing={1}>
          <Typography variant="caption" color={out ? "error" : "text.secondary"}>
            {left} left
          </Typography>
          {inCart > 0 && <Chip size="small" color="primary" label={inCart} />}
        </Stack>
      </Stack>
      {!stacked && button}
    </Paper>
  );
}

export function ProductGrid({ products, cart, onAdd }: { products: PosProduct[]; cart: Cart; onAdd: (p: PosProduct) => void }) {
  const ref = useRef<HTMLDivElement | null>(null);
  const { cols, stacked } = useColumns(ref);
  const rows = Math.ceil(products.length / cols);
  const v = useVirtualizer({ count: rows, getScrollElement: () => ref.current, estimateSize: () => ROW_HEIGHT, overscan: 4 });
  return (
    <Box ref={ref} data-testid="pos-grid" sx={{ flex: 1, minHeight: 240, overflow: "auto" }}>
      {/* Sizes and offsets that change with every scroll are inline styles, not style rules the page would keep. */}
      <Box sx={{ position: "relative" }} style={{ height: v.getTotalSize() }}>
        {v.getVirtualItems().map((row) => (
          <Box
            key={row.key}
            data-index={row.index}
            ref={v.measureElement}
            sx={{
              position: "absolute",
              top: 0,
              left: 0,
              right: 0,
              display: "grid",
              gridTemplateColumns: `repeat(${cols}, minmax(0, 1fr))`,
              gap: 1.5,
              pr: 0.5,
              pb: 1.5,
            }}
            style={{ transform: `translateY(${row.start}px)` }}
          >
            {products.slice(row.index * cols, row.index * cols + cols).map((p) => (
              <ProductTile key={p.id} p={p} inCart={cart[p.id]?.qty ?? 0} stacked={stacked} onAdd={() => onAdd(p)} />
            ))}
          </Box>
        ))}
      </Box>
    </Box>
  );
}
