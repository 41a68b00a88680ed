// The till: products by location, the cart, parked carts and checkout.
import { useDeferredValue, useLayoutEffect, useRef, useState, type RefObject } from "react";
import {
  Alert,
  Box,
  Button,
  Chip,
  CircularProgress,
  Dialog,
  DialogActions,
  DialogContent,
  DialogTitle,
  Fab,
  IconButton,
  InputAdornment,
  Paper,
  Snackbar,
  Stack,
  Tab,
  Tabs,
  TextField,
  Typography,
  useMediaQuery,
  useTheme,
} from "@mui/material";
import ClearRounded from "@mui/icons-material/ClearRounded";
import ExpandLessRounded from "@mui/icons-material/ExpandLessRounded";
import ExpandMoreRounded from "@mui/icons-material/ExpandMoreRounded";
import { useAuth } from "@/platform/session";
import { FiscalPanel } from "@/components/fiscal/FiscalPanel";
import { CartPanel } from "@/components/pos/CartPanel";
import { HistoryDialog } from "@/components/pos/HistoryDialog";
import { PaymentDialog } from "@/components/pos/PaymentDialog";
import { ProductGrid } from "@/components/pos/ProductGrid";
import { RegisterDialog } from "@/components/pos/RegisterDialog";
import { addToCart, cartCount, removeFromCart, type Cart } from "@/components/pos/cart";
import { cashierDisplayName } from "@/components/pos/checkout";
import { newHeldId, readHeld, writeHeld, type HeldOrder } from "@/components/pos/storage";
import { usePosCatalogue } from "@/components/pos/usePosCatalogue";
import { ErrorNote, TabStrip } from '@/kit';

const clone = (c: Cart): Cart => JSON.parse(JSON.stringify(c));

/**
 * How far the docked checkout reaches over the till's area, from the dock's
 * top edge (its toggle included) to the area's bottom, with a small gap: the
 * room below the products that keeps the grid and its pager clear of the
 * dock. Measured again whenever the dock or the window changes size.
 */
function useDockCover(area: RefObject<HTMLElement | null>, dock: RefObject<HTMLElement | null>, docked: boolean, minimised: boolean): number {
  const [cover, setCover] = useState(0);
  useLayoutEffect(() => {
    const a = area.current, d = dock.current;
    if (!docked || !a || !d) return undefined;
    const measure = () => {
      const tops = [d, ...d.querySelectorAll<HTMLElement>("[data-dock-edge]")].map((el) => el.getBoundingClientRect().top);
      const next = Math.max(0, Math.ceil(a.getBoundingClientRect().bottom - Math.min(...tops)) + 8);
      setCover((c) => (c === next ? c : next));
    };
    measure();
    const ro = typeof ResizeObserver === "undefined" ? null : new ResizeObserver(measure);
    ro?.observe(d);
    ro?.observe(a);
    window.addEventListener("resize", measure);
    return () => {
      ro?.disconnect();
      window.removeEventListener("resize", measure);
    };
  }, [area, dock, docked, minimised]);
  return docked ? cover : 0;
}

export default function PosPage() {
  const theme = useTheme();
  const narrow = useMediaQuery(theme.breakpoints.down("md"));
  const { user } = useAuth();
  const meta = user?.publicMetadata ?? {};
  const isOwner = !!user && (meta.role === "owner" || (!!meta.companyOwnerId && meta.companyOwnerId === user.id));
  const [category, setCategory] = useState("all");
  const [search, setSearch] = useState("");
  const deferred = useDeferredValue(search);
  const { products: shown, categories, total, loading, first, error, reload, pager } = usePosCatalogue(category, deferred);
  const [cart, setCart] = useState<Cart>({});
  const [taxEnabled, setTaxEnabled] = useState(true);
  const [held, setHeldState] = useState<HeldOrder[]>(() => readHeld());
  const [parkOpen, setParkOpen] = useState(false);
  const [parkLabel, setParkLabel] = useState("");
  const [note, setNote] = useState<string | null>(null);
  const [dialog, setDialog] = useState<"pay" | "history" | "register" | "fiscal" | null>(null);
  const [minimised, setMinimised] = useState(false);
  const area = useRef<HTMLDivElement>(null);
  const scroller = useRef<HTMLDivElement>(null);
  const dock = useRef<HTMLDivElement>(null);
  const cover = useDockCover(area, dock, narrow, minimised);

  const setHeld = (list: HeldOrder[]) => {
    setHeldState(list);
    writeHeld(list);
  };
  const hold = (list: HeldOrder[], label: string, c: Cart, tax: boolean): HeldOrder[] => [
    ...list,
    { id: newHeldId(), label, cart: clone(c), taxEnabled: tax, heldAt: new Date().toISOString() },
  ];
  const park = () => {
    const label = parkLabel.trim() || `Parked #${held.length + 1}`;
    setHeld(hold(held, label, cart, taxEnabled));
    setCart({});
    setParkOpen(false);
    setNote(`"${label}" parked — tap to resume anytime`);
  };
  const resume = (h: HeldOrder) => {
    let rest = held.filter((x) => x.id !== h.id);
    if (Object.keys(cart).length) rest = hold(rest, `Parked #${rest.length + 1}`, cart, taxEnabled);
    setHeld(rest);
    setCart(clone(h.cart));
    setTaxEnabled(h.taxEnabled);
    setNote(`Resumed "${h.label}"`);
  };

  const cat = categories.find((c) => c.id === category);
  const heading = category === "all" ? "All Products" : cat ? `Products at ${cat.title}` : "Products";
  const count = cartCount(cart);

  const panel = (
    <CartPanel
      cart={cart}
      taxEnabled={taxEnabled}
      held={held}
      onAdd={(p) => setCart((c) => addToCart(c, p))}
      onRemove={(id) => setCart((c) => removeFromCart(c, id))}
      onClear={() => setCart({})}
      onToggleTax={() => setTaxEnabled((t) => !t)}
      onPark={() => {
        setParkLabel(`Parked #${held.length + 1}`);
        setParkOpen(true);
      }}
      onResume={resume}
      onDiscard={(h) => setHeld(held.filter((x) => x.id !== h.id))}
      onPay={() => setDialog("pay")}
    />
  );

  return (
    <Box ref={area} sx={{ display: "flex", height: { xs: "calc(100vh - 120px)", md: "calc(100vh - 136px)" }, gap: 2, minHeight: 0 }}>
      {/* Docked, the checkout stands over the bottom of the till: the area stops above it and scrolls
          the tiles with the rest. */}
      <Stack
        ref={scroller}
        sx={[{ flex: 1, minWidth: 0, minHeight: 0 }, narrow && { overflowY: "auto", "& > *": { flexShrink: 0 } }]}
        style={{ marginBottom: cover }}
        spacing={1.5}
        data-testid="pos-products"
      >
        {/* The tab row holds its place while the first page loads, so the row of buttons under it
            does not move as a cashier reaches for it. */}
        {categories.length > 0 ? (
          <TabStrip value={category} onChange={(v) => setCategory(v)}>
            {categories.map((c) => (
              <Tab key={c.id} value={c.id} label={`${c.title} (${c.itemsCount})`} />
            ))}
          </TabStrip>
        ) : (
          first && (
            <TabStrip value="all" onChange={() => {}}>
              <Tab value="all" label="All Items" disabled />
            </TabStrip>
          )
        )}
        <Stack direction={{ xs: "column", sm: "row" }} spacing={1}>
          <TextField
            size="small"
            placeholder="Search products..."
            autoFocus
            value={search}
            onChange={(e) => setSearch(e.target.value)}
            sx={{ flex: 1 }}
            slotProps={{
              input: {
                endAdornment: search ? (
                  <InputAdornment position="end">
                    <IconButton size="small" aria-label="Clear search" onClick={() => setSearch("")}>
                      <ClearRounded fontSize="small" />
                    </IconButton>
                  </InputAdornment>
                ) : undefined,
              },
            }}
          />
          <Stack direction="row" spacing={1}>
            <Button variant="outlined" onClick={() => setDialog("history")}>
              History
            </Button>
            <Button variant="outlined" onClick={() => setDialog("register")}>
              Register
            </Button>
            <Button variant="outlined" onClick={() => setDialog("fiscal")}>
              ZIMRA
            </Button>
          </Stack>
        </Stack>
        <Stack direction="row" spacing={1} alignItems="center">
          <Typography variant="h6">{heading}</Typography>
          <Chip size="small" label={`${total} ${total === 1 ? "item" : "items"}`} />
        </Stack>
        <ErrorNote error={shown.length ? null : error} testId="pos-load-error" onRetry={() => void reload()} />
        {loading ? (
          <Stack alignItems="center" spacing={1} sx={{ py: 6 }}>
            <CircularProgress />
            <Typography>Loading products...</Typography>
          </Stack>
        ) : shown.length === 0 ? (
          <Box sx={{ textAlign: "center", py: 6 }} data-testid="pos-empty">
            <Typography variant="h6">{search.trim() ? "No products found" : "No products available"}</Typography>
            <Typography color="text.secondary">
              {search.trim() ? "Try adjusting your search terms" : "Add products to your inventory to see them here"}
            </Typography>
          </Box>
        ) : (
          <ProductGrid products={shown} cart={cart} onAdd={(p) => setCart((c) => addToCart(c, p))} scroller={narrow ? scroller : undefined} />
        )}
        {!loading && pager}
      </Stack>
      {narrow ? (
        <Paper
          ref={dock}
          elevation={8}
          sx={{ position: "fixed", left: 0, right: 0, bottom: 0, height: minimised ? 60 : "50vh", zIndex: 1100 }}
          data-testid="pos-checkout"
        >
          <Fab
            size="small"
            data-dock-edge
            aria-label={minimised ? "Expand checkout" : "Minimize checkout"}
            onClick={() => setMinimised(!minimised)}
            sx={{ position: "absolute", left: "calc(50% - 20px)", top: -20, zIndex: 1 }}
          >
            {minimised ? <ExpandLessRounded /> : <ExpandMoreRounded />}
          </Fab>
          <Box sx={{ height: "100%", overflow: "auto" }}>
            {minimised ? (
              <Typography sx={{ p: 2 }}>
                {count} {count === 1 ? "item" : "items"} in cart
              </Typography>
            ) : (
              panel
            )}
          </Box>
        </Paper>
      ) : (
        <Paper variant="outlined" sx={{ width: 420, flexShrink: 0, height: "100%", overflow: "auto" }} data-testid="pos-checkout">
          {panel}
        </Paper>
      )}
      <Dialog open={parkOpen} onClose={() => setParkOpen(false)}>
        <DialogTitle>Park this order</DialogTitle>
        <DialogContent>
          <Typography variant="body2" sx={{ mb: 2 }}>
            Save the current cart and start a new order. You can park multiple orders and swap between them.
          </Typography>
          <TextField
            autoFocus
            fullWidth
            label="Label (optional)"
            placeholder="e.g. Table 4 — Rudo"
            value={parkLabel}
            onChange={(e) => setParkLabel(e.target.value)}
            onKeyDown={(e) => e.key === "Enter" && park()}
          />
        </DialogContent>
        <DialogActions>
          <Button onClick={() => setParkOpen(false)}>Cancel</Button>
          <Button variant="contained" onClick={park}>
            Park order
          </Button>
        </DialogActions>
      </Dialog>
      <Snackbar
        open={!!note}
        autoHideDuration={3000}
        onClose={(_e, reason) => reason !== "clickaway" && setNote(null)}
      >
        <Alert severity="info" onClose={() => setNote(null)}>
          {note}
        </Alert>
      </Snackbar>
      <PaymentDialog
        open={dialog === "pay"}
        cart={cart}
        taxEnabled={taxEnabled}
        companyId={typeof meta.companyId === "string" ? meta.companyId : undefined}
        cashierName={cashierDisplayName(user)}
        onClose={() => setDialog(null)}
        onDone={() => {
          setDialog(null);
          setCart({});
          void reload();
        }}
      />
      <HistoryDialog open={dialog === "history"} onClose={() => setDialog(null)} />
      <RegisterDialog open={dialog === "register"} onClose={() => setDialog(null)} />
      <FiscalPanel open={dialog === "fiscal"} onClose={() => setDialog(null)} isOwner={isOwner} />
    </Box>
  );
}
