// The product tiles, virtualised by rows so a long page of them stays quick.
import { useEffect, useLayoutEffect, useRef, useState, type RefObject } from "react";
import { useVirtualizer } from "@tanstack/react-virtual";
import { Box, Chip, IconButton, Paper, Stack, Typography } from "@mui/material";
import AddRounded from "@mui/icons-material/AddRounded";
import { formatMoney } from "@/platform/formats";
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
    if (typeof ResizeObserver === "undefined") {
      window.addEventListener("resize", measure);
      return () => window.removeEventListener("resize", measure);
    }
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
        <Typography fontWeight={700}>{formatMoney(p.price)}</Typography>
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

/** Where the grid starts inside the area that scrolls it, measured again as the area or what stands above the grid changes size. */
function useOffsetIn(grid: RefObject<HTMLElement | null>, scroller: RefObject<HTMLElement | null> | undefined): number {
  const [offset, setOffset] = useState(0);
  useLayoutEffect(() => {
    const s = scroller?.current, g = grid.current;
    if (!s || !g) return undefined;
    const measure = () => {
      const next = Math.round(g.getBoundingClientRect().top - s.getBoundingClientRect().top + s.scrollTop);
      setOffset((o) => (o === next ? o : next));
    };
    measure();
    const ro = new ResizeObserver(measure);
    ro.observe(s);
    for (const child of s.children) if (child !== g) ro.observe(child);
    return () => ro.disconnect();
  }, [grid, scroller]);
  return scroller ? offset : 0;
}

/**
 * The tiles, a row at a time. Beside the checkout the grid scrolls itself; given `scroller`, the
 * area around it scrolls the tiles together with what stands above and below them (the till's
 * area over a docked checkout, too short for a grid that scrolls on its own).
 */
export function ProductGrid({ products, cart, onAdd, scroller }: { products: PosProduct[]; cart: Cart; onAdd: (p: PosProduct) => void; scroller?: RefObject<HTMLElement | null> }) {
  const ref = useRef<HTMLDivElement | null>(null);
  const { cols, stacked } = useColumns(ref);
  const rows = Math.ceil(products.length / cols);
  const offset = useOffsetIn(ref, scroller);
  const v = useVirtualizer({
    count: rows,
    getScrollElement: () => scroller?.current ?? ref.current,
    estimateSize: () => ROW_HEIGHT,
    overscan: 4,
    scrollMargin: offset,
  });
  return (
    // Beside the checkout the grid is at least a row of tiles high and scrolls.
    <Box ref={ref} data-testid="pos-grid" sx={scroller ? { flex: "none" } : { flex: 1, minHeight: 240, overflow: "auto" }}>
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
            style={{ transform: `translateY(${row.start - offset}px)` }}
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
