// "Products & stock": search, filter, sort, paged item cards, form, import and export.
import { useCallback, useDeferredValue, useEffect, useState } from "react";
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
  Menu,
  MenuItem,
  Paper,
  Stack,
  TextField,
  Typography,
} from "@mui/material";
import MoreVertRounded from "@mui/icons-material/MoreVertRounded";
import { downloadCsv, todayUtc } from "@/platform/files";
import { deleteInventoryItem, getAllInventoryItems, getInventoryItemsPage, type ItemFilter, type ItemSort } from "@/platform/services/inventory";
import { getMenuCategories } from "@/platform/services/pos";
import { formatMoney } from "@/platform/formats";
import { idText } from "@/components/pos/catalogue";
import { deleteWithNote } from "@/components/inventory/deleteWithNote";
import { ImportDialog } from "./ImportDialog";
import { ITEM_IMPORT } from "./importKinds";
import { ItemForm } from "./ItemForm";
import { itemsCsv, priceOf, qtyOf, stockLevel, stockStatus, type Item } from "./stock";
import { ConfirmDelete } from "./ConfirmDelete";
import { countOf } from "@/platform/formats";
import { rowsOf } from "@/platform/bridge/replies";
import { ErrorNote, thrownText, useServerPaging, Meter, FilterSelect } from "@/kit";

const PAGE = 24;
const FILTERS: Record<ItemFilter, string> = { all: "All Items", in: "In Stock", low: "Low Stock", out: "Out of Stock" };
const SORTS: Record<ItemSort, string> = { name: "Sort by Name", quantity: "Sort by Quantity", price: "Sort by Price", recent: "Sort by Recent" };
type Filter = ItemFilter;
type Sort = ItemSort;
const text = (v: unknown) => (typeof v === "string" ? v : "");

export function ProductsTab({ onChanged, show }: { onChanged: () => void; show: (s: "success" | "error", t: string) => void }) {
  const [categories, setCategories] = useState<Item[]>([]);
  const [search, setSearch] = useState("");
  const [filter, setFilter] = useState<Filter>("all");
  const [sort, setSort] = useState<Sort>("name");
  const [form, setForm] = useState<{ item: Item | null } | null>(null);
  const [details, setDetails] = useState<Item | null>(null);
  const [menu, setMenu] = useState<{ el: HTMLElement; item: Item } | null>(null);
  const [confirm, setConfirm] = useState<Item | null>(null);
  const [importing, setImporting] = useState(false);
  const [exporting, setExporting] = useState(false);
  // The search as typed goes to the back end a moment later, so a fast typist waits for one reply.
  const query = useDeferredValue(search.trim());

  const loadPage = useCallback(
    (page: number, size: number) => getInventoryItemsPage({ search: query, filter, sort }, page, size),
    [query, filter, sort],
  );
  const paging = useServerPaging(loadPage, { perPage: PAGE, sizes: [12, 24, 48, 96], resetKey: `${query}|${filter}|${sort}`, testId: "products-pager" });
  const shown = (paging.data?.rows ?? []) as Item[];
  const matched = paging.data?.total ?? 0;
  const all = paging.data?.figures.items ?? 0;
  const low = paging.data?.figures.low ?? 0;
  const loading = paging.loading;

  const load = useCallback(() => {
    void paging.reload();
    onChanged();
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [paging.reload, onChanged]);
  useEffect(() => {
    getMenuCategories()
      .then((r) => setCategories(rowsOf(r)))
      .catch((err) => console.error("Error fetching categories:", err));
  }, []);

  async function exportCsv() {
    setExporting(true);
    try {
      const reply = await getAllInventoryItems();
      if (!reply.success) throw new Error(reply.error ?? "The items could not be read");
      downloadCsv(itemsCsv(rowsOf(reply)), `inventory-stock-${todayUtc()}.csv`);
    } catch (err) {
      show("error", `Export failed: ${thrownText(err)}`);
    } finally {
      setExporting(false);
    }
  }

  const remove = (i: Item) =>
    deleteWithNote(
      () => deleteInventoryItem(idText(i._id)),
      { done: "Item deleted successfully!", failed: "Failed to delete item" },
      show,
      load,
    );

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
          <Chip label={countOf(all, "item")} />
          {low > 0 && <Chip color="warning" label={`${low} low`} />}
          <Button variant="outlined" onClick={() => setImporting(true)}>
            Import CSV
          </Button>
          <Button variant="outlined" disabled={!all || exporting} onClick={() => void exportCsv()}>
            {exporting ? "Exporting…" : "Export CSV"}
          </Button>
          <Button variant="contained" onClick={() => setForm({ item: null })}>
            Add item
          </Button>
        </Stack>
      </Stack>
      <Stack direction={{ xs: "column", sm: "row" }} spacing={1}>
        <TextField size="small" placeholder="Search by name, SKU, or location..." value={search} onChange={(e) => setSearch(e.target.value)} sx={{ flex: 1 }} />
        <FilterSelect label="Show" value={filter} onChange={setFilter} options={Object.entries(FILTERS) as [Filter, string][]} />
        <FilterSelect label="Sort by" value={sort} onChange={setSort} options={Object.entries(SORTS) as [Sort, string][]} />
      </Stack>
      <Stack direction="row" spacing={1} alignItems="center" flexWrap="wrap" useFlexGap>
        <Typography variant="body2" data-testid="products-count">
          Showing {matched.toLocaleString("en-US")} of {countOf(all, "item")}
        </Typography>
        {search.trim() && <Chip size="small" label={`Search: "${search.trim()}"`} onDelete={() => setSearch("")} />}
        {filter !== "all" && <Chip size="small" label={`Filter: ${FILTERS[filter]}`} onDelete={() => setFilter("all")} />}
      </Stack>
      <ErrorNote error={paging.error} context="Could not load the items." onRetry={() => void paging.reload()} />
      {shown.length === 0 ? (
        loading || paging.refreshing ? (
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
            {shown.map((i) => {
              const st = stockStatus(i);
              return (
                <Paper key={idText(i._id)} variant="outlined" sx={{ p: 1.5 }} data-testid="inventory-item">
                  <Stack direction="row" alignItems="flex-start">
                    <Box sx={{ flex: 1, minWidth: 0 }}>
                      <Typography fontWeight={700} sx={{ overflowWrap: "break-word" }}>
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
                      Price <b>{formatMoney(priceOf(i))}</b>
                    </span>
                  </Stack>
                  {Number(i.reorderLevel) > 0 && (
                    <Box sx={{ mt: 1 }}>
                      <Typography variant="caption">Stock Level {Math.round(stockLevel(i))}%</Typography>
                      <Meter label="Stock level" value={stockLevel(i)} color={st.color} />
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
          {paging.pager}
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
          load();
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
              <Typography>Price: {formatMoney(priceOf(details))}</Typography>
              {text(details.location) && <Typography>Location: {text(details.location)}</Typography>}
              {Number(details.reorderLevel) > 0 && (
                <>
                  <Typography>Stock Level {Math.round(stockLevel(details))}%</Typography>
                  <Typography>Reorder Level: {String(details.reorderLevel)}</Typography>
                  <Meter label="Stock level" value={stockLevel(details)} />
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
      <ImportDialog kind={ITEM_IMPORT} open={importing} onClose={() => setImporting(false)} onImported={load} />
    </Stack>
  );
}
