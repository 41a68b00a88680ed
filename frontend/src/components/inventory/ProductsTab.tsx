// "Products & stock": search, filter, sort, paged item cards, form, import and export.
import { useEffect, useMemo, useState } from "react";
import {
  Box,
  Button,
  Chip,
  CircularProgress,
  Dialog,
  DialogActions,
  DialogContent,
  DialogTitle,
  IconButton,
  LinearProgress,
  Menu,
  MenuItem,
  Pagination,
  Paper,
  Stack,
  TextField,
  Typography,
} from "@mui/material";
import MoreVertRounded from "@mui/icons-material/MoreVertRounded";
import { downloadCsv, todayUtc } from "@/platform/files";
import { deleteInventoryItem, getAllInventoryItems } from "@/platform/services/inventory";
import { getMenuCategories } from "@/platform/services/pos";
import { money } from "@/components/receipt";
import { idText } from "@/components/pos/catalogue";
import { deleteWithNote } from "@/components/inventory/deleteWithNote";
import { ImportDialog } from "./ImportDialog";
import { ITEM_IMPORT } from "./importKinds";
import { ItemForm } from "./ItemForm";
import { isLow, isOut, itemsCsv, priceOf, qtyOf, stockLevel, stockStatus, type Item } from "./stock";
import { ConfirmDelete } from "./ConfirmDelete";
import { countOf } from "@/platform/formats";
import { rowsOf } from "@/platform/bridge/replies";

const PAGE = 24;
const FILTERS = { all: "All Items", in: "In Stock", low: "Low Stock", out: "Out of Stock" } as const;
const SORTS = { name: "Sort by Name", quantity: "Sort by Quantity", price: "Sort by Price", recent: "Sort by Recent" } as const;
type Filter = keyof typeof FILTERS;
type Sort = keyof typeof SORTS;
const text = (v: unknown) => (typeof v === "string" ? v : "");

export function ProductsTab({ onChanged, show }: { onChanged: () => void; show: (s: "success" | "error", t: string) => void }) {
  const [items, setItems] = useState<Item[]>([]);
  const [categories, setCategories] = useState<Item[]>([]);
  const [loading, setLoading] = useState(true);
  const [search, setSearch] = useState("");
  const [filter, setFilter] = useState<Filter>("all");
  const [sort, setSort] = useState<Sort>("name");
  const [page, setPage] = useState(1);
  const [form, setForm] = useState<{ item: Item | null } | null>(null);
  const [details, setDetails] = useState<Item | null>(null);
  const [menu, setMenu] = useState<{ el: HTMLElement; item: Item } | null>(null);
  const [confirm, setConfirm] = useState<Item | null>(null);
  const [importing, setImporting] = useState(false);

  async function load() {
    setLoading(true);
    try {
      setItems(rowsOf(await getAllInventoryItems()));
    } catch (err) {
      console.error("Error fetching items:", err);
    } finally {
      setLoading(false);
      onChanged();
    }
  }
  useEffect(() => {
    void load();
    getMenuCategories()
      .then((r) => setCategories(rowsOf(r)))
      .catch((err) => console.error("Error fetching categories:", err));
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);

  const shown = useMemo(() => {
    const q = search.trim().toLowerCase();
    const list = items.filter((i) => {
      if (q && ![i.name, i.sku, i.location].some((v) => text(v).toLowerCase().includes(q))) return false;
      if (filter === "in") return qtyOf(i) > 0;
      if (filter === "low") return isLow(i);
      if (filter === "out") return isOut(i);
      return true;
    });
    const by: Record<Sort, (a: Item, b: Item) => number> = {
      name: (a, b) => text(a.name).localeCompare(text(b.name)),
      quantity: (a, b) => qtyOf(b) - qtyOf(a),
      price: (a, b) => priceOf(b) - priceOf(a),
      recent: (a, b) => text(b.createdAt).localeCompare(text(a.createdAt)),
    };
    return list.sort(by[sort]);
  }, [items, search, filter, sort]);
  useEffect(() => setPage(1), [search, filter, sort]);
  const pages = Math.max(1, Math.ceil(shown.length / PAGE));

  const remove = (i: Item) =>
    deleteWithNote(
      () => deleteInventoryItem(idText(i._id)),
      { done: "Item deleted successfully!", failed: "Failed to delete item" },
      show,
      () => void load(),
    );

  const low = items.filter(isLow).length;
  return (
    <Stack spacing={2}>
      <Stack direction={{ xs: "column", md: "row" }} spacing={1} alignItems={{ md: "center" }}>
        <Box sx={{ flex: 1 }}>
          <Typography variant="h6">Products & stock</Typography>
          <Typography variant="body2" color="text.secondary">
            Manage items and sync to POS
          </Typography>
        </Box>
        <Stack direction="row" spacing={1} flexWrap="wrap" useFlexGap>
          <Chip label={countOf(items.length, "item")} />
          {low > 0 && <Chip color="warning" label={`${low} low`} />}
          <Button variant="outlined" onClick={() => setImporting(true)}>
            Import CSV
          </Button>
          <Button variant="outlined" disabled={!items.length} onClick={() => downloadCsv(itemsCsv(items), `inventory-stock-${todayUtc()}.csv`)}>
            Export CSV
          </Button>
          <Button variant="contained" onClick={() => setForm({ item: null })}>
            Add item
          </Button>
        </Stack>
      </Stack>
      <Stack direction={{ xs: "column", sm: "row" }} spacing={1}>
        <TextField size="small" placeholder="Search by name, SKU, or location..." value={search} onChange={(e) => setSearch(e.target.value)} sx={{ flex: 1 }} />
        <TextField size="small" select value={filter} onChange={(e) => setFilter(e.target.value as Filter)}>
          {Object.entries(FILTERS).map(([k, v]) => (
            <MenuItem key={k} value={k}>
              {v}
            </MenuItem>
          ))}
        </TextField>
        <TextField size="small" select value={sort} onChange={(e) => setSort(e.target.value as Sort)}>
          {Object.entries(SORTS).map(([k, v]) => (
            <MenuItem key={k} value={k}>
              {v}
            </MenuItem>
          ))}
        </TextField>
      </Stack>
      <Stack direction="row" spacing={1} alignItems="center" flexWrap="wrap" useFlexGap>
        <Typography variant="body2" data-testid="products-count">
          Showing {shown.length} of {countOf(items.length, "item")}
        </Typography>
        {search.trim() && <Chip size="small" label={`Search: "${search.trim()}"`} onDelete={() => setSearch("")} />}
        {filter !== "all" && <Chip size="small" label={`Filter: ${FILTERS[filter]}`} onDelete={() => setFilter("all")} />}
      </Stack>
      {shown.length === 0 ? (
        loading ? (
          <CircularProgress />
        ) : search.trim() || filter !== "all" ? (
          <Box sx={{ textAlign: "center", py: 4 }}>
            <Typography variant="h6">No items found</Typography>
            <Typography color="text.secondary">Try adjusting your search terms or filters to find what you're looking for</Typography>
          </Box>
        ) : (
          <Box sx={{ textAlign: "center", py: 4 }}>
            <Typography variant="h6">No inventory items yet</Typography>
            <Typography color="text.secondary" sx={{ mb: 2 }}>
              Get started by adding your first inventory item. You can sync it to POS and track stock levels.
            </Typography>
            <Button variant="contained" onClick={() => setForm({ item: null })}>
              Add First Item
            </Button>
          </Box>
        )
      ) : (
        <>
          <Box sx={{ display: "grid", gap: 1.5, gridTemplateColumns: "repeat(auto-fill, minmax(240px, 1fr))" }}>
            {shown.slice((page - 1) * PAGE, page * PAGE).map((i) => {
              const st = stockStatus(i);
              return (
                <Paper key={idText(i._id)} variant="outlined" sx={{ p: 1.5 }} data-testid="inventory-item">
                  <Stack direction="row" alignItems="flex-start">
                    <Box sx={{ flex: 1, minWidth: 0 }}>
                      <Typography fontWeight={700} noWrap>
                        {text(i.name)}
                      </Typography>
                      <Typography variant="caption" color="text.secondary">
                        {text(i.sku) || "No SKU"}
                      </Typography>
                    </Box>
                    <IconButton size="small" aria-label={`Actions for ${text(i.name)}`} onClick={(e) => setMenu({ el: e.currentTarget, item: i })}>
                      <MoreVertRounded fontSize="small" />
                    </IconButton>
                  </Stack>
                  <Stack direction="row" justifyContent="space-between" sx={{ mt: 1 }}>
                    <span>
                      Quantity <b data-testid="item-qty">{qtyOf(i)}</b>
                    </span>
                    <span>
                      Price <b>{money(priceOf(i))}</b>
                    </span>
                  </Stack>
                  {Number(i.reorderLevel) > 0 && (
                    <Box sx={{ mt: 1 }}>
                      <Typography variant="caption">Stock Level {Math.round(stockLevel(i))}%</Typography>
                      <LinearProgress variant="determinate" value={stockLevel(i)} color={st.color} />
                    </Box>
                  )}
                  <Stack direction="row" spacing={1} sx={{ mt: 1 }}>
                    <Chip size="small" color={st.color} label={st.label} />
                    {text(i.location) && <Chip size="small" variant="outlined" label={text(i.location)} />}
                  </Stack>
                </Paper>
              );
            })}
          </Box>
          {pages > 1 && <Pagination count={pages} page={page} onChange={(_e, p) => setPage(p)} />}
        </>
      )}
      <Menu open={!!menu} anchorEl={menu?.el} onClose={() => setMenu(null)}>
        <MenuItem onClick={() => (setDetails(menu!.item), setMenu(null))}>View Details</MenuItem>
        <MenuItem onClick={() => (setForm({ item: menu!.item }), setMenu(null))}>Edit</MenuItem>
        <MenuItem onClick={() => (setConfirm(menu!.item), setMenu(null))}>Delete</MenuItem>
      </Menu>
      <ItemForm
        open={!!form}
        item={form?.item ?? null}
        categories={categories}
        onClose={() => setForm(null)}
        onSaved={(t) => {
          show("success", t);
          setForm(null);
          void load();
        }}
        onError={(t) => show("error", t)}
      />
      <Dialog open={!!details} onClose={() => setDetails(null)}>
        {details && (
          <>
            <DialogTitle color={`${stockStatus(details).color}.main`}>{text(details.name)}</DialogTitle>
            <DialogContent>
              <Chip size="small" color={stockStatus(details).color} label={stockStatus(details).label} />
              <Typography>SKU: {text(details.sku)}</Typography>
              <Typography>Quantity: {qtyOf(details)}</Typography>
              <Typography>Price: {money(priceOf(details))}</Typography>
              {text(details.location) && <Typography>Location: {text(details.location)}</Typography>}
              {Number(details.reorderLevel) > 0 && (
                <>
                  <Typography>Stock Level {Math.round(stockLevel(details))}%</Typography>
                  <Typography>Reorder Level: {String(details.reorderLevel)}</Typography>
                  <LinearProgress variant="determinate" value={stockLevel(details)} />
                </>
              )}
            </DialogContent>
            <DialogActions>
              <Button onClick={() => setDetails(null)}>Close</Button>
              <Button onClick={() => (setForm({ item: details }), setDetails(null))}>Edit Item</Button>
            </DialogActions>
          </>
        )}
      </Dialog>
      <ConfirmDelete item={confirm} text="Are you sure you want to delete this item?" onClose={() => setConfirm(null)} onDelete={(it) => void remove(it)} />
      <ImportDialog kind={ITEM_IMPORT} open={importing} onClose={() => setImporting(false)} onImported={() => void load()} />
    </Stack>
  );
}
