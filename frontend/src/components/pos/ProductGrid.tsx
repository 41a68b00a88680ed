// The product tiles, virtualised by rows so a catalogue of thousands stays quick.
import { useEffect, useRef, useState } from "react";
import { useVirtualizer } from "@tanstack/react-virtual";
import { Box, Chip, IconButton, Paper, Stack, Typography } from "@mui/material";
import AddRounded from "@mui/icons-material/AddRounded";
import { money } from "@/components/receipt";
import type { PosProduct } from "./catalogue";
import type { Cart } from "./cart";

const ROW_HEIGHT = 132;

function useColumns(ref: React.RefObject<HTMLDivElement | null>): number {
  const [cols, setCols] = useState(2);
  useEffect(() => {
    const el = ref.current;
    if (!el) return;
    const measure = () => {
      const w = el.clientWidth;
      setCols(w < 600 ? 2 : Math.max(1, Math.floor(w / 260)));
    };
    measure();
    const ro = new ResizeObserver(measure);
    ro.observe(el);
    return () => ro.disconnect();
  }, [ref]);
  return cols;
}

function Tile({ p, inCart, onAdd }: { p: PosProduct; inCart: number; onAdd: () => void }) {
  const left = Math.max(0, p.quantity - inCart);
  const out = left <= 0;
  const add = () => !out && onAdd();
  return (
    <Paper
      variant="outlined"
      role="button"
      tabIndex={0}
      data-testid="pos-product"
      aria-label={p.name}
      onClick={add}
      onKeyDown={(e) => {
        if (e.key === "Enter" || e.key === " ") {
          e.preventDefault();
          add();
        }
      }}
      sx={{
        p: 1,
        height: ROW_HEIGHT - 12,
        display: "flex",
        gap: 1,
        cursor: out ? "not-allowed" : "pointer",
        borderColor: out ? "error.main" : undefined,
        overflow: "hidden",
      }}
    >
      <Box
        component="img"
        src={p.img && p.img.startsWith("/") ? p.img : "/logo.png"}
        alt=""
        sx={{ width: 56, height: 56, objectFit: "contain", flexShrink: 0 }}
      />
      <Stack sx={{ minWidth: 0, flex: 1 }} spacing={0.25}>
        <Typography fontWeight={600} noWrap title={p.name}>
          {p.name}
        </Typography>
        <Typography variant="caption" color="text.secondary" noWrap>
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
      <IconButton
        size="small"
        aria-label={`Add ${p.name}`}
        disabled={out}
        onClick={(e) => {
          e.stopPropagation();
          add();
        }}
        sx={{ alignSelf: "flex-end" }}
      >
        <AddRounded />
      </IconButton>
    </Paper>
  );
}

export function ProductGrid({ products, cart, onAdd }: { products: PosProduct[]; cart: Cart; onAdd: (p: PosProduct) => void }) {
  const ref = useRef<HTMLDivElement | null>(null);
  const cols = useColumns(ref);
  const rows = Math.ceil(products.length / cols);
  const v = useVirtualizer({ count: rows, getScrollElement: () => ref.current, estimateSize: () => ROW_HEIGHT, overscan: 4 });
  return (
    <Box ref={ref} data-testid="pos-grid" sx={{ flex: 1, minHeight: 240, overflow: "auto" }}>
      {/* Sizes and offsets that change with every scroll are inline styles, not style rules the page would keep. */}
      <Box sx={{ position: "relative" }} style={{ height: v.getTotalSize() }}>
        {v.getVirtualItems().map((row) => (
          <Box
            key={row.key}
            sx={{
              position: "absolute",
              top: 0,
              left: 0,
              right: 0,
              display: "grid",
              gridTemplateColumns: `repeat(${cols}, minmax(0, 1fr))`,
              gap: 1.5,
              pr: 0.5,
            }}
            style={{ transform: `translateY(${row.start}px)` }}
          >
            {products.slice(row.index * cols, row.index * cols + cols).map((p) => (
              <Tile key={p.id} p={p} inCart={cart[p.id]?.qty ?? 0} onAdd={() => onAdd(p)} />
            ))}
          </Box>
        ))}
      </Box>
    </Box>
  );
}
